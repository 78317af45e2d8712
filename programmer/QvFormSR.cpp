#include "programmer/QvFormSR.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/win/DesktopEntry.h"
#include "platform/win/Files.h"
#include "platform/win/Module.h"
#include "platform/win/WinReg.h"
#include "platform/win/WinError.h"
#include "programmer/QvFormAdapters.h"

namespace {

const String kAppIniName = u"[ApplicationExeName.ini]";

// The program file's name less its last four characters ("Tool.exe" gives
// "Tool"). A program file here mostly has no extension: then the whole name,
// not a name with four letters cut off (nor an empty one, which would make
// the program's key "\Software" itself).
String BaseName() {
  String name = ExtractFileName(GetModuleFileName());
  return name.size() > 4 && name[name.size() - 4] == u'.' ? name.substr(0, name.size() - 4) : name;
}

// The program file's name up to ".exe" (searched with case): the autostart entry's name.
String RunName() {
  String name = ExtractFileName(GetModuleFileName());
  auto p = name.find(u".exe");
  return p == String::npos ? name : name.substr(0, p);
}

// A decimal text as an integer; Default for anything else.
Integer ToIntOr(const String& s, Integer Default) {
  String t = Trim(s);
  if (t.empty() || t.size() > 11) return Default;
  Int64 v = 0;
  size_t i = (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
  if (i == t.size()) return Default;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return Default;
    v = v * 10 + (t[i] - u'0');
  }
  if (t[0] == u'-') v = -v;
  return (v < INT32_MIN || v > INT32_MAX) ? Default : Integer(v);
}

// A REG_SZ value as text; false when missing, of another type, or unreadable.
bool ReadSz(const String& keyPath, const String& name, String& out) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  bool ok = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
            size <= 1024 * 1024;
  std::vector<Byte> data(size);
  if (ok) ok = RegQueryValueEx(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!ok) return false;
  out.clear();
  for (DWORD i = 0; i + 1 < size; i += 2) {
    Char c = Char(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    out += c;
  }
  return true;
}

bool WriteValue(const String& keyPath, const String& name, DWORD type, const Byte* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, String(), 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = RegSetValueEx(key, name, 0, type, data, size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

bool WriteSz(const String& keyPath, const String& name, const String& text) {
  TRegValue v = RegStringValue(name, text);
  return WriteValue(keyPath, name, REG_SZ, v.Data.data(), DWORD(v.Data.size()));
}

// Several REG_SZ values of one key, written together (all or none).
bool WriteSzs(const String& keyPath, std::initializer_list<std::pair<String, String>> namedTexts) {
  std::vector<TRegValue> values;
  for (const auto& [name, text] : namedTexts) values.push_back(RegStringValue(name, text));
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, String(), 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const bool ok = RegSetValues(key, values) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

}  // namespace

TQvFormSR::TQvFormSR(TComponent* AOwner, IQvFormGeometry* Form) : TComponent(AOwner) {
  FMasterForm = Form;
  if (Form == nullptr) throw EInvalidCast(u"Invalid class typecast");
  SetIniFileName(kAppIniName);
}

TQvFormSR::TQvFormSR(TComponent* AOwner) : TComponent(AOwner) {
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  if (form == nullptr) throw EInvalidCast(u"Invalid class typecast");
  FFormAdapter = std::make_unique<TQvFormSRAdapter>(form);
  FMasterForm = FFormAdapter.get();
  form->SetPosition(poDefaultPosOnly);
  SetIniFileName(kAppIniName);
  // A form being built calls Loaded on the components made meanwhile.
  if (AOwner->ComponentState().Contains(csLoading)) Loading();
}

TQvFormSR::~TQvFormSR() {
  if (FFormAdapter == nullptr || !FFormAdapter->Hooked()) return;
  FFormAdapter->ShowHandler() = FSaveFormShow;
  FFormAdapter->CloseQueryHandler() = FSaveFormCloseQuery;
  FFormAdapter->DestroyHandler() = FSaveFormDestroy;
}

void TQvFormSR::ComputeKeys() {
  FMainAppRegKey = u"\\Software\\" + BaseName();
  FAppRegKey = FMainAppRegKey + u"\\" + FMasterForm->FormName();
  if (FTypeIniName == asCustom) FAppRegKey += u"_" + FIniFileName;
}

void TQvFormSR::SetIniFileName(const String& Value) {
  if (Trim(Value) != kAppIniName) FTypeIniName = asCustom;
  if (FTypeIniName == asCustom) FIniFileName = Value;
  else FIniFileName = ChangeFileExt(GetModuleFileName(), u".ini");
  ComputeKeys();
}

void TQvFormSR::SetTypeIniName(TApplicationIniName Value) {
  FTypeIniName = Value;
  if (Value == asAppIniName) SetIniFileName(kAppIniName);
}

void TQvFormSR::Loaded() {
  TComponent::Loaded();
  if (FFormAdapter != nullptr && !FFormAdapter->Hooked()) {
    FFormAdapter->HookEvents();
    FSaveFormShow = FFormAdapter->ShowHandler();
    FFormAdapter->ShowHandler() = [this](TObject* Sender) { HookShow(Sender); };
    FSaveFormCloseQuery = FFormAdapter->CloseQueryHandler();
    FFormAdapter->CloseQueryHandler() = [this](TObject* Sender, bool& CanClose) { HookCloseQuery(Sender, CanClose); };
    FSaveFormDestroy = FFormAdapter->DestroyHandler();
    FFormAdapter->DestroyHandler() = [this](TObject* Sender) { HookDestroy(Sender); };
  }
  try {
    FIniFile = std::make_unique<TIniFile>(FIniFileName);
  } catch (...) {
    FIniFile.reset();  // no INI file: positions fall back to their defaults
  }
}

namespace {

// Sizes are stored as at 96 pixels per inch.
Integer StoredSize(Integer Size, Integer Ppi) { return Ppi > 0 ? MulDiv(Size, 96, Ppi) : Size; }
Integer SizeAt(Integer Stored, Integer Ppi) { return Ppi > 0 ? MulDiv(Stored, Ppi, 96) : Stored; }

// A window of Size placed at Place along one axis of the span [Low, High):
// inside it whole, or at Low when it does not fit.
Integer Inside(Integer Place, Integer Size, Integer Low, Integer High) {
  if (Size >= High - Low) return Low;
  return std::clamp(Place, Low, High - Size);
}

}  // namespace

TPoint TQvFormSR::CentredPlace() const {
  const IQvFormGeometry& f = *FMasterForm;
  TRect area;
  f.WorkAreaFor(Bounds(f.Left(), f.Top(), f.Width(), f.Height()), area);
  return TPoint{area.Left + (area.Width() - f.Width()) / 2, area.Top + (area.Height() - f.Height()) / 2};
}

void TQvFormSR::PlaceOnWorkArea() {
  IQvFormGeometry& f = *FMasterForm;
  // A move onto a monitor of another resolution may scale the window, and
  // the scaled window is placed again; a few rounds settle any layout.
  for (int round = 0; round < 3; ++round) {
    TRect area;
    const bool onMonitor = f.WorkAreaFor(Bounds(f.Left(), f.Top(), f.Width(), f.Height()), area);
    if (area.IsEmpty()) return;
    if (!FRestoreOnlyPosition) {
      if (f.Width() > area.Width()) f.SetWidth(area.Width());
      if (f.Height() > area.Height()) f.SetHeight(area.Height());
    }
    TPoint place;
    if (onMonitor) {
      place = TPoint{Inside(f.Left(), f.Width(), area.Left, area.Right), Inside(f.Top(), f.Height(), area.Top, area.Bottom)};
    } else {
      // Stored on a monitor that is gone: the middle of the nearest one.
      place = TPoint{Inside(area.Left + (area.Width() - f.Width()) / 2, f.Width(), area.Left, area.Right),
                     Inside(area.Top + (area.Height() - f.Height()) / 2, f.Height(), area.Top, area.Bottom)};
    }
    if (place.X == f.Left() && place.Y == f.Top()) return;
    f.SetTop(place.Y);
    f.SetLeft(place.X);
  }
}

void TQvFormSR::RestorePos() {
  bPosCanSave = true;
  IQvFormGeometry& f = *FMasterForm;
  std::optional<Integer> left, top, width, height;
  if (FUseRegistry) {
    ComputeKeys();
    auto read = [&](const String& name) -> std::optional<Integer> {
      String s;
      if (!ReadSz(FAppRegKey, name, s)) return std::nullopt;
      const Integer v = ToIntOr(s, INT32_MIN);
      return v == INT32_MIN ? std::nullopt : std::optional<Integer>(v);
    };
    if (read(u"maximized").value_or(0) == 2) {
      f.SetWindowState(2);
      bWasReadPos = true;
      return;
    }
    width = read(u"Width");
    height = read(u"Height");
    top = read(u"Top");
    left = read(u"Left");
  } else if (FIniFile) {
    const String section = f.FormName();
    auto read = [&](const String& name) -> std::optional<Integer> {
      if (!FIniFile->ValueExists(section, name)) return std::nullopt;
      const Integer v = FIniFile->ReadInteger(section, name, INT32_MIN);
      return v == INT32_MIN ? std::nullopt : std::optional<Integer>(v);
    };
    width = read(u"Width");
    height = read(u"Height");
    top = read(u"Top");
    left = read(u"Left");
  }
  // The place first: a window that scales takes its monitor's resolution
  // there, and its stored size is then given at that resolution.
  // Stored numbers are bounded by what a screen could hold, so no sum of
  // them overflows.
  constexpr Integer kFarthestPlace = 1000000;
  constexpr Integer kMostStoredSize = 100000;
  const TPoint centre = CentredPlace();
  f.SetTop(std::clamp(top.value_or(centre.Y), -kFarthestPlace, kFarthestPlace));
  f.SetLeft(std::clamp(left.value_or(centre.X), -kFarthestPlace, kFarthestPlace));
  // A window the user cannot resize keeps its own size: a damaged stored
  // size would leave it too small for good, and be stored again.
  if (!FRestoreOnlyPosition && f.Resizable() && (width || height)) {
    // A stored size below the window's minimum (or below one pixel) is
    // damage, not a choice: that side keeps its size.
    const TPoint least = f.MinimumSize();
    auto taken = [&](std::optional<Integer> stored, Integer minimum, Integer current) {
      if (!stored || *stored < 1) return current;
      const Integer size = SizeAt(std::min(*stored, kMostStoredSize), f.PixelsPerInch());
      return size < minimum ? current : size;
    };
    Integer w = taken(width, least.X, f.Width());
    Integer h = taken(height, least.Y, f.Height());
    // No larger than the work area it goes to: a window is never made
    // (its picture never allocated) at a size no monitor shows.
    TRect area;
    f.WorkAreaFor(Bounds(f.Left(), f.Top(), w, h), area);
    if (!area.IsEmpty()) {
      w = std::min(w, area.Width());
      h = std::min(h, area.Height());
    }
    if (w != f.Width()) f.SetWidth(w);
    if (h != f.Height()) f.SetHeight(h);
  }
  PlaceOnWorkArea();
  bWasReadPos = true;
}

void TQvFormSR::SavePos() {
  if (!bWasReadPos) return;
  IQvFormGeometry& f = *FMasterForm;
  const Integer width = StoredSize(f.Width(), f.PixelsPerInch());
  const Integer height = StoredSize(f.Height(), f.PixelsPerInch());
  if (FUseRegistry) {
    Integer state = f.WindowState();
    ComputeKeys();
    // One replacement of the store file for the whole place, not one per
    // value: this runs as the program exits, and each write waits for the disk.
    WriteSzs(FAppRegKey, {{u"maximized", IntToStr(state)},
                          {u"Width", IntToStr(width)},
                          {u"Height", IntToStr(height)},
                          {u"Top", IntToStr(f.Top())},
                          {u"Left", IntToStr(f.Left())}});
  } else if (FIniFile) {
    const String section = f.FormName();
    try {
      FIniFile->WriteInteger(section, u"Top", f.Top());
      FIniFile->WriteInteger(section, u"Left", f.Left());
      FIniFile->WriteInteger(section, u"Width", width);
      FIniFile->WriteInteger(section, u"Height", height);
      FIniFile->UpdateFile();
    } catch (...) {
      // An unwritable INI file loses the position, nothing more.
    }
  }
}

void TQvFormSR::ResetPos() {
  IQvFormGeometry& f = *FMasterForm;
  const TPoint centre = CentredPlace();
  f.SetTop(centre.Y);
  f.SetLeft(centre.X);
  bWasReadPos = true;
}

void TQvFormSR::FormShow() {
  try {
    RestorePos();
  } catch (...) {
    if (Application != nullptr) Application->HandleException(this);
  }
}

void TQvFormSR::FormDestroy() {
  if (!bPosCanSave) return;
  try {
    SavePos();
  } catch (...) {
    if (Application != nullptr) Application->HandleException(this);
  }
}

void TQvFormSR::HookShow(TObject* Sender) {
  // Only the first show restores: a window hidden and shown again stays where
  // the user left it instead of jumping back to the last session's place.
  if (!FShown) {
    FShown = true;
    FormShow();
  }
  if (FSaveFormShow) FSaveFormShow(Sender);
}

void TQvFormSR::HookCloseQuery(TObject* Sender, bool& CanClose) {
  if (FSaveFormCloseQuery) FSaveFormCloseQuery(Sender, CanClose);
}

void TQvFormSR::HookDestroy(TObject* Sender) {
  FormDestroy();
  if (FSaveFormDestroy) FSaveFormDestroy(Sender);
}

bool TQvFormSR::ReadRegINI(const String& Key, bool Default) {
  if (Key.empty()) return Default;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, FMainAppRegKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return Default;
  DWORD type = 0, value = 0, size = sizeof(value);
  bool ok = RegQueryValueEx(key, Key, nullptr, &type, reinterpret_cast<Byte*>(&value), &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof(value);
  RegCloseKey(key);
  return ok ? value != 0 : Default;
}

String TQvFormSR::ReadRegINI(const String& Key, const String& Default) {
  String s;
  if (Key.empty() || !ReadSz(FMainAppRegKey, Key, s)) return Default;
  return s;
}

Integer TQvFormSR::ReadRegINI(const String& Key, Integer Default) {
  String s;
  if (Key.empty() || !ReadSz(FMainAppRegKey, Key, s)) return Default;
  return ToIntOr(s, Default);
}

bool TQvFormSR::SaveRegINI(const String& Key, bool Value) {
  if (Key.empty()) return false;
  DWORD v = Value ? 1 : 0;
  return WriteValue(FMainAppRegKey, Key, REG_DWORD, reinterpret_cast<const Byte*>(&v), sizeof(v));
}

bool TQvFormSR::SaveRegINI(const String& Key, const String& Value) {
  return !Key.empty() && WriteSz(FMainAppRegKey, Key, Value);
}

bool TQvFormSR::SaveRegINI(const String& Key, Integer Value) {
  return !Key.empty() && WriteSz(FMainAppRegKey, Key, IntToStr(Value));
}

String TQvFormSR::AutostartFile() const {
  return IncludeTrailingPathDelimiter(GetShellFolderPath(CSIDL_APPDATA)) + u"autostart/" + RunName() + u".desktop";
}

bool TQvFormSR::StartWithWindows() {
  FStartWithWindows = FileExists(AutostartFile());
  return FStartWithWindows;
}

void TQvFormSR::SetStartWithWindows(bool Value) {
  if (Value == StartWithWindows()) return;
  String file = AutostartFile();
  if (Value) {
    ForceDirectories(ExtractFilePath(file));
    // Written whole or not at all: a session must never read half an entry.
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopValue(RunName()) +
                              "\nExec=" + DesktopExec(GetModuleFileName()) + "\n";
    TMemoryStream content;
    content.Write(entry.data(), Integer(entry.size()));
    try {
      content.SaveToFile(file);
    } catch (const Exception&) {
    }
    FStartWithWindows = FileExists(file);
  } else {
    DeleteFile(file);
    FStartWithWindows = FileExists(file);
  }
}

bool TQvFormSR::IsWindowsAdmin() { return ::geteuid() == 0; }
