/*
 * Keeps one process-wide list of monitor objects, built from the virtual monitors a test declared,
 * from the Qt screens, or, with neither, from a single 800 x 600 monitor, and answers the
 * Win32-style monitor queries from that list. Refresh rebuilds the list and reuses each TMonitor
 * through a numeric id kept per virtual-monitor name or per screen object, so a handle stays the
 * same while its monitor stays listed. Notify runs Refresh and, when something changed, sends
 * WM_SETTINGCHANGE to the top-level windows and tells every form. Listed refreshes on demand until
 * Qt's screen signals are being followed.
 */
#include "platform/vcl/Monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <map>
#include <optional>

#include "platform/gdi/GdiInternal.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinError.h"
#include "platform/win/Window.h"

// The friend of TMonitor and the only code here that writes its private fields.
struct TMonitorAccess {
  static void Set(TMonitor& M, HMONITOR Handle, Integer Num, TRect Bounds, TRect Work, bool Primary, Integer Ppi) {
    M.FHandle = Handle;
    M.FMonitorNum = Num;
    M.FBounds = Bounds;
    M.FWork = Work;
    M.FPrimary = Primary;
    M.FPixelsPerInch = Ppi;
  }
  // Only the number changes; the last bounds, work area and flags stay readable on the object.
  static void Gone(TMonitor& M) { M.FMonitorNum = -1; }
};

namespace {

struct TMonitorState {
  std::optional<std::vector<monitors_internal::TVirtualMonitor>> Virtual;
  // Identities: virtual monitors by name, screens by their object; handles never reused.
  std::map<String, std::uintptr_t> VirtualIds;
  std::map<const QScreen*, std::uintptr_t> ScreenIds;
  // One counter serves both id maps, so a virtual monitor and a screen never get the same id, and
  // ids are never handed out twice.
  std::uintptr_t NextId = 0x10;
  // Owns every TMonitor ever made; entries are never erased, so a TMonitor pointer handed out
  // stays valid for the process. Listed holds the current order.
  std::map<std::uintptr_t, std::unique_ptr<TMonitor>> Objects;
  std::vector<TMonitor*> Listed;
  bool Watching = false;
};

TMonitorState& MS() {
  static TMonitorState s;
  return s;
}

// Returns the id already kept for the key, or takes the next one from the shared counter and keeps
// it.
std::uintptr_t IdFor(std::map<String, std::uintptr_t>& ids, const String& key) {
  auto it = ids.find(key);
  if (it != ids.end()) return it->second;
  const std::uintptr_t id = MS().NextId++;
  ids.emplace(key, id);
  return id;
}

void Notify();

// Follows the window system's screens once there is one.
void WatchScreens() {
  // Runs at most once, and only once a QGuiApplication exists; the qobject_cast yields nullptr
  // under a plain core application, and the function returns without marking itself as watching.
  TMonitorState& s = MS();
  auto* app = qobject_cast<QGuiApplication*>(QGuiApplication::instance());
  if (s.Watching || app == nullptr) return;
  s.Watching = true;
  auto watch = [](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, [] { Notify(); });
    QObject::connect(screen, &QScreen::availableGeometryChanged, [] { Notify(); });
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  // A screen added later gets the same geometry hooks before the list is rebuilt for it.
  QObject::connect(app, &QGuiApplication::screenAdded, [watch](QScreen* screen) {
    watch(screen);
    Notify();
  });
  QObject::connect(app, &QGuiApplication::screenRemoved, [] { Notify(); });
}

TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

// Rebuilds the list from the virtual monitors or the screens; answers whether anything changed.
bool Refresh() {
  TMonitorState& s = MS();
  struct TEntry {
    std::uintptr_t Id;
    TRect Bounds, Work;
    bool Primary;
    Integer Ppi;
  };
  std::vector<TEntry> entries;
  if (s.Virtual) {
    bool anyPrimary = false;
    // With at least one virtual monitor marked primary the marks are used as given; with none
    // marked, the first declared one becomes primary.
    for (const auto& v : *s.Virtual) anyPrimary = anyPrimary || v.Primary;
    for (std::size_t i = 0; i < s.Virtual->size(); ++i) {
      const auto& v = (*s.Virtual)[i];
      const TRect work = v.WorkArea.IsEmpty() ? v.Bounds : v.WorkArea;
      entries.push_back({IdFor(s.VirtualIds, v.Name), v.Bounds, work, anyPrimary ? v.Primary : i == 0,
                         v.PixelsPerInch > 0 ? v.PixelsPerInch : 96});
    }
  } else if (QGuiApplication::instance() != nullptr && !QGuiApplication::screens().isEmpty()) {
    // The first refresh that sees real screens starts following them, after which Listed stops
    // refreshing on every query.
    WatchScreens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
      auto it = s.ScreenIds.find(screen);
      // Screens are keyed by their object's address; the entry of a removed screen stays in the
      // map.
      if (it == s.ScreenIds.end()) it = s.ScreenIds.emplace(screen, s.NextId++).first;
      entries.push_back({it->second, FromQRect(screen->geometry()), FromQRect(screen->availableGeometry()),
                         screen == primary, gdi_internal::ScreenPixelsPerInch()});
    }
  } else {
    // The fallback monitor is keyed under nullptr, so it keeps one id across refreshes.
    auto it = s.ScreenIds.find(nullptr);
    if (it == s.ScreenIds.end()) it = s.ScreenIds.emplace(nullptr, s.NextId++).first;
    entries.push_back({it->second, Bounds(0, 0, 800, 600), Bounds(0, 0, 800, 600), true, gdi_internal::ScreenPixelsPerInch()});
  }
  bool changed = entries.size() != s.Listed.size();
  std::vector<TMonitor*> listed;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TEntry& e = entries[i];
    // operator[] creates an empty slot for a new id, which the next line fills.
    auto& object = s.Objects[e.Id];
    if (!object) object = std::make_unique<TMonitor>();
    TMonitor& m = *object;
    // Another object at the same index also counts as a change, so a reordered list sends the
    // notices even when every rectangle is the same.
    if (i >= s.Listed.size() || s.Listed[i] != &m || m.BoundsRect() != e.Bounds || m.WorkareaRect() != e.Work ||
        m.Primary() != e.Primary || m.PixelsPerInch() != e.Ppi)
      changed = true;
    // The handle is the id itself cast to a pointer, and MonitorNum is the index in the new list.
    TMonitorAccess::Set(m, reinterpret_cast<HMONITOR>(e.Id), Integer(i), e.Bounds, e.Work, e.Primary, e.Ppi);
    listed.push_back(&m);
  }
  // A monitor that dropped out gets number -1 and, being absent from Listed, no longer resolves
  // through MonitorOfHandle, so GetMonitorInfo refuses its handle.
  for (TMonitor* old : s.Listed)
    if (std::find(listed.begin(), listed.end(), old) == listed.end()) TMonitorAccess::Gone(*old);
  s.Listed = std::move(listed);
  return changed;
}

const std::vector<TMonitor*>& Listed() {
  // Until the window system's screens are followed, look again on every query.
  if (MS().Listed.empty() || (!MS().Virtual && !MS().Watching)) Refresh();
  return MS().Listed;
}

void Notify() {
  // When nothing changed, no window or form is told.
  if (!Refresh()) return;
  for (TWindowBridge* b : controls_internal::TopLevelBridges())
    SendMessage(b->Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  // Screen may not exist yet, for example when monitors are declared before it is created.
  if (Screen != nullptr)
    for (Integer i = 0; i < Screen->FormCount(); ++i) Screen->Forms(i)->MonitorsChanged();
}

TMonitor* Primary() {
  for (TMonitor* m : Listed())
    if (m->Primary()) return m;
  // With no monitor marked primary, the first listed one stands in.
  return Listed().empty() ? nullptr : Listed().front();
}

// Squared distance between two rectangles (0 when they touch or overlap).
long long Distance(const TRect& a, const TRect& b) {
  // Right and Bottom are exclusive, so Right - 1 is the last column inside a. Example: a =
  // {0,0,10,10}, b = {15,0,20,10}: dx = max(0, 0-19, 15-9) = 6, dy = 0, result 36.
  const long long dx = std::max({0, a.Left - (b.Right - 1), b.Left - (a.Right - 1)});
  const long long dy = std::max({0, a.Top - (b.Bottom - 1), b.Top - (a.Bottom - 1)});
  return dx * dx + dy * dy;
}

// MONITOR_DEFAULTTONULL and any unknown flag give nullptr; the strict < below keeps the first
// listed monitor on equal distances.
HMONITOR Fallback(const TRect& R, DWORD Flags) {
  if (Flags == MONITOR_DEFAULTTOPRIMARY) return Primary() != nullptr ? Primary()->Handle() : nullptr;
  if (Flags != MONITOR_DEFAULTTONEAREST) return nullptr;
  TMonitor* best = nullptr;
  long long bestDistance = 0;
  for (TMonitor* m : Listed()) {
    const long long d = Distance(R, m->BoundsRect());
    if (best == nullptr || d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return best != nullptr ? best->Handle() : nullptr;
}

}  // namespace

HMONITOR MonitorFromPoint(TPoint Pt, DWORD Flags) {
  for (TMonitor* m : Listed())
    if (m->BoundsRect().Contains(Pt)) return m->Handle();
  // A point inside no monitor is probed as a 1 x 1 rectangle, so Distance measures from that
  // pixel.
  return Fallback(Bounds(Pt.X, Pt.Y, 1, 1), Flags);
}

HMONITOR MonitorFromRect(const TRect* R, DWORD Flags) {
  if (R == nullptr) return nullptr;
  TMonitor* best = nullptr;
  long long bestArea = 0;
  for (TMonitor* m : Listed()) {
    const TRect b = m->BoundsRect();
    // Overlap along each axis. Example: R = {50,50,150,150} and bounds {0,0,100,100} give w = 50,
    // h = 50, area 2500; the strict > keeps the first listed monitor on equal areas.
    const long long w = std::min(R->Right, b.Right) - std::max(R->Left, b.Left);
    const long long h = std::min(R->Bottom, b.Bottom) - std::max(R->Top, b.Top);
    if (w <= 0 || h <= 0) continue;
    if (w * h > bestArea) {
      best = m;
      bestArea = w * h;
    }
  }
  if (best != nullptr) return best->Handle();
  // An empty rectangle counts as its top-left point.
  const TRect probe = R->IsEmpty() ? Bounds(R->Left, R->Top, 1, 1) : *R;
  if (R->IsEmpty())
    for (TMonitor* m : Listed())
      if (m->BoundsRect().Contains(TPoint{R->Left, R->Top})) return m->Handle();
  return Fallback(probe, Flags);
}

HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags) {
  TRect r;
  // The window's rectangle in screen coordinates is measured against the monitors' bounds.
  if (!GetWindowRect(Wnd, &r)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return MonitorFromRect(&r, Flags);
}

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info) {
  TMonitor* m = MonitorOfHandle(Monitor);
  // Only a handle of a currently listed monitor resolves; a larger cbSize is accepted.
  if (m == nullptr || Info == nullptr || Info->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Info->rcMonitor = m->BoundsRect();
  Info->rcWork = m->WorkareaRect();
  Info->dwFlags = m->Primary() ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

// UiParam and WinIni are not used.
BOOL SystemParametersInfo(UINT Action, UINT, void* PvParam, UINT) {
  if (Action == SPI_GETKEYBOARDCUES && PvParam != nullptr) {
    *static_cast<BOOL*>(PvParam) = FALSE;
    return TRUE;
  }
  if (Action != SPI_GETWORKAREA || PvParam == nullptr || Primary() == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<TRect*>(PvParam) = Primary()->WorkareaRect();
  return TRUE;
}

Integer MonitorCount() { return Integer(Listed().size()); }

TMonitor* MonitorAt(Integer Index) {
  const auto& l = Listed();
  return Index >= 0 && Index < Integer(l.size()) ? l[std::size_t(Index)] : nullptr;
}

TMonitor* MonitorOfHandle(HMONITOR Monitor) {
  for (TMonitor* m : Listed())
    if (m->Handle() == Monitor) return m;
  return nullptr;
}

namespace monitors_internal {

// The vector is copied into the state. An empty list drops the virtual monitors, and Notify
// rebuilds from the screens at once.
void SetVirtualMonitors(const std::vector<TVirtualMonitor>& Monitors) {
  TMonitorState& s = MS();
  if (Monitors.empty()) s.Virtual.reset();
  else s.Virtual = Monitors;
  Notify();
}

}  // namespace monitors_internal
