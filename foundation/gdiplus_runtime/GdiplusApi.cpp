#include "foundation/gdiplus_runtime/GdiplusApi.h"

#include "platform/win/Modules.h"
#include "platform/win/WinError.h"

namespace gdiplus_runtime {
namespace {
HMODULE gLibrary = nullptr;
}  // namespace

TStatus MissingEntryStatus() { return gLibrary ? NotImplemented : GdiplusNotInitialized; }

TGdipSlot::TGdipSlot(TGdiplusApi& api, const char* name) : FName(name) { api.FSlots.push_back(this); }

void* TGdipSlot::Missing() {
  static char mark;
  return &mark;
}

void* TGdipSlot::Bind() const {
  if (!gLibrary) return nullptr;
  // A lookup the caller did not ask for leaves its last error as it was.
  const DWORD error = GetLastError();
  void* found = GetProcAddress(gLibrary, FName);
  SetLastError(error);
  if (found == nullptr) found = Missing();
  FProc.store(found, std::memory_order_relaxed);
  return found;
}

TGdiplusApi& Api() {
  static TGdiplusApi api;
  return api;
}

HMODULE GdiplusLibrary() { return gLibrary; }

void InitializeGdiplusApi() {
  if (gLibrary) return;
  // Every slot is empty (unbound when the library was last freed): each
  // finds its export at its first use.
  gLibrary = LoadLibraryW(u"gdiplus.dll");
}

void FinalizeGdiplusApi() {
  if (!gLibrary) return;
  FreeLibrary(gLibrary);
  gLibrary = nullptr;
  for (TGdipSlot* slot : Api().Slots()) slot->Unbind();
}

TGPPointF GPPointF(Single x, Single y) { return {x, y}; }

TGPRectF GPRectF(Single x, Single y, Single width, Single height) { return {x, y, width, height}; }

ARGB ComposeARGB(Byte a, Byte r, Byte g, Byte b) {
  return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}

}  // namespace gdiplus_runtime
