// The theme and composition libraries of the layer: theming is drawn by the
// layer itself, and desktop composition is off unless a test switches it on.
#include "platform/theme/UxTheme.h"
#include "platform/theme/DwmTesting.h"
#include "platform/gdi/GdiInternal.h"

#include <atomic>
#include <map>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/win/Modules.h"

// Each handle owns a copy of the class list passed to OpenThemeData.
struct HTHEME__ {
  std::u16string ClassList;
};

namespace {

std::mutex& ThemeHandlesLock() {
  static std::mutex m;
  return m;
}
// Holds every handle OpenThemeData gave out and CloseThemeData has not yet freed, so
// CloseThemeData can refuse a handle it never issued or one already closed instead of deleting it.
std::set<HTHEME>& ThemeHandles() {
  static std::set<HTHEME> s;
  return s;
}
std::atomic<bool> ThemeCompositionOn{false};

void ThemeCopyFace(LOGFONTW* font, const char16_t* face) {
  std::memset(font->lfFaceName, 0, sizeof(font->lfFaceName));
  // The whole array is zeroed first and at most LF_FACESIZE - 1 characters are copied, so the name
  // stays zero-terminated even when it is cut short.
  for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i) font->lfFaceName[i] = face[i];
}

// Exports the program binds by name but never calls: present, so that a
// binding that checks every name finds them, and answering "not implemented".
HRESULT ThemeUnusedExport() { return E_NOTIMPL; }

}  // namespace

HTHEME OpenThemeData(HWND, const WCHAR* ClassList) {
  // A null or empty class list yields nullptr, and no handle is recorded.
  if (ClassList == nullptr || ClassList[0] == 0) return nullptr;
  auto theme = std::make_unique<HTHEME__>();
  theme->ClassList = ClassList;
  std::lock_guard<std::mutex> guard(ThemeHandlesLock());
  // The handle is the object's own address; recording it in the set is what lets CloseThemeData
  // accept it later.
  HTHEME h = theme.release();
  ThemeHandles().insert(h);
  return h;
}

HRESULT CloseThemeData(HTHEME Theme) {
  std::lock_guard<std::mutex> guard(ThemeHandlesLock());
  auto it = ThemeHandles().find(Theme);
  if (Theme == nullptr || it == ThemeHandles().end()) return E_INVALIDARG;
  ThemeHandles().erase(it);
  // Ownership goes back to a unique_ptr, which deletes the object when the function returns.
  std::unique_ptr<HTHEME__> owned(Theme);
  return S_OK;
}

HRESULT GetThemeSysFont(HTHEME, int FontID, LOGFONTW* Font) {
  if (Font == nullptr) return E_INVALIDARG;
  *Font = LOGFONTW{};
  (void)FontID;  // caption and message fonts are the same face and size here
  // The system answers in the screen's pixels (-12 at 96, -18 at 144).
  const int ppi = gdi_internal::ScreenPixelsPerInch();
  // Scales 12 pixels at 96 per inch, rounding halves up because of the +48; at 110 per inch, (1320
  // + 48) / 96 gives 14, so lfHeight is -14.
  Font->lfHeight = -((12 * ppi + 48) / 96);
  Font->lfWeight = FW_NORMAL;
  ThemeCopyFace(Font, u"Segoe UI");
  return S_OK;
}

HRESULT DrawThemeTextEx(HTHEME, HDC DC, int, int, const WCHAR* Text, int Length, DWORD Flags, RECT* Rect,
                        const DTTOPTS* Options) {
  if (DC == nullptr || Rect == nullptr || Text == nullptr) return E_INVALIDARG;
  COLORREF old = CLR_INVALID;
  // The colour is changed only when DTT_TEXTCOLOR is set; otherwise old stays CLR_INVALID and the
  // restore below is skipped.
  if (Options != nullptr && (Options->dwFlags & DTT_TEXTCOLOR) != 0) old = SetTextColor(DC, Options->crText);
  // A transparent background means only the glyphs are painted; the previous mode is put back
  // after drawing.
  int oldMode = SetBkMode(DC, TRANSPARENT);
  int h = DrawTextW(DC, Text, Length, Rect, Flags);
  SetBkMode(DC, oldMode);
  if (old != CLR_INVALID) SetTextColor(DC, old);
  // A zero height counts as failure only when text was actually drawn (no DT_CALCRECT) and Length
  // is not zero.
  return h == 0 && (Flags & DT_CALCRECT) == 0 && Length != 0 ? E_FAIL : S_OK;
}

// Theming is reported as on for every program, without any condition.
BOOL IsThemeActive() { return TRUE; }
BOOL IsAppThemed() { return TRUE; }

HRESULT DwmIsCompositionEnabled(BOOL* Enabled) {
  if (Enabled == nullptr) return E_INVALIDARG;
  *Enabled = ThemeCompositionOn.load() ? TRUE : FALSE;
  return S_OK;
}

namespace {
// The frame each window extended last, for tests to see what reached the
// composition manager (only while composition is on, so never in the program).
std::mutex ExtendedFramesLock;
// Keyed by window, so each call for the same window overwrites its earlier margins; entries go
// only through ForgetExtendedFramesForTest.
std::map<HWND, MARGINS>& ExtendedFrames() {
  static std::map<HWND, MARGINS> m;
  return m;
}
}  // namespace

HRESULT DwmExtendFrameIntoClientArea(HWND Wnd, const MARGINS* Margins) {
  // This is checked first, so nothing is recorded while composition is off, even for valid
  // arguments.
  if (!ThemeCompositionOn.load()) return DWM_E_COMPOSITIONDISABLED;
  // A null window or null margins still return S_OK but leave no record.
  if (Wnd != nullptr && Margins != nullptr) {
    std::lock_guard<std::mutex> g(ExtendedFramesLock);
    ExtendedFrames()[Wnd] = *Margins;
  }
  return S_OK;
}

bool ExtendedFrameForTest(HWND Wnd, MARGINS* Margins) {
  std::lock_guard<std::mutex> g(ExtendedFramesLock);
  auto it = ExtendedFrames().find(Wnd);
  // A null Margins gives false even when the window has a record.
  if (it == ExtendedFrames().end() || Margins == nullptr) return false;
  *Margins = it->second;
  return true;
}

void ForgetExtendedFramesForTest() {
  std::lock_guard<std::mutex> g(ExtendedFramesLock);
  ExtendedFrames().clear();
}

// Returns FALSE and leaves *Result unwritten.
BOOL DwmDefWindowProc(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

void SetDesktopCompositionForTest(bool Enabled) { ThemeCompositionOn.store(Enabled); }

void RegisterThemeModules() {
  // Pairs an export name with the function's address stored as a plain pointer.
  auto e = [](const char* name, auto* fn) { return TModuleExport{name, reinterpret_cast<void*>(fn)}; };
  static const char* const kUnused[] = {
      "DrawThemeBackground", "DrawThemeText", "GetThemeBackgroundContentRect", "GetThemeBackgroundExtent",
      "GetThemeTextExtent", "GetThemeTextMetrics", "GetThemeBackgroundRegion", "HitTestThemeBackground",
      "DrawThemeEdge", "DrawThemeIcon", "IsThemePartDefined", "IsThemeBackgroundPartiallyTransparent",
      "GetThemeColor", "GetThemeMetric", "GetThemeString", "GetThemeBool", "GetThemeInt", "GetThemeEnumValue",
      "GetThemePosition", "GetThemeFont", "GetThemeRect", "GetThemeMargins", "GetThemeIntList", "SetWindowTheme",
      "GetThemeFilename", "GetThemeSysColor", "GetThemeSysColorBrush", "GetThemeSysBool", "GetThemeSysSize",
      "GetThemeSysString", "GetThemeSysInt", "GetWindowTheme", "EnableThemeDialogTexture",
      "IsThemeDialogTextureEnabled", "GetThemeAppProperties", "SetThemeAppProperties", "GetCurrentThemeName",
      "GetThemeDocumentationProperty", "DrawThemeParentBackground", "EnableTheming", "OpenThemeDataForDpi",
      "GetThemePartSize"};
  std::vector<TModuleExport> ux = {e("OpenThemeData", &OpenThemeData), e("CloseThemeData", &CloseThemeData),
                                   e("GetThemeSysFont", &GetThemeSysFont), e("DrawThemeTextEx", &DrawThemeTextEx),
                                   e("IsThemeActive", &IsThemeActive), e("IsAppThemed", &IsAppThemed)};
  // Every name in kUnused resolves to the same ThemeUnusedExport address.
  for (const char* name : kUnused) ux.push_back(e(name, &ThemeUnusedExport));
  RegisterModule(u"uxtheme.dll", std::move(ux));
  RegisterModule(u"dwmapi.dll", {e("DwmIsCompositionEnabled", &DwmIsCompositionEnabled),
                                 e("DwmExtendFrameIntoClientArea", &DwmExtendFrameIntoClientArea),
                                 e("DwmDefWindowProc", &DwmDefWindowProc)});
}
