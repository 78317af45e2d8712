#include "platform/win/Modules.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "platform/rtl/StrUtils.h"
#include "platform/win/WinError.h"

namespace {

struct TModule {
  String Name;
  // Sorted by name, one entry per name: a module of several hundred exports
  // is registered at every start, and a sorted table of the names handed in
  // costs no allocation per export, as a hash map of copies did.
  std::vector<TModuleExport> Exports;
  std::set<std::string> Hidden;
  int LoadCount = 0;
  bool Registered = true;
};

struct TModuleTable {
  std::mutex Lock;
  std::map<String, std::shared_ptr<TModule>> ByName;  // key: canonical name
  // Every module record ever handed out stays here, so a stale handle is
  // recognised instead of followed.
  std::set<TModule*> Handles;
  std::vector<std::shared_ptr<TModule>> Keep;
};

TModuleTable& Table() {
  static auto* t = new TModuleTable();  // never destroyed: handles may outlive static teardown
  return *t;
}

// "C:\x\GdiPlus.DLL" -> "gdiplus.dll"; a name without an extension gets ".dll".
String Canonical(StringView name) {
  std::size_t slash = name.find_last_of(u"\\/");
  if (slash != StringView::npos) name = name.substr(slash + 1);
  String s = LowerCase(String(name));
  if (s.find(u'.') == String::npos) s += u".dll";
  return s;
}

// Sorts the exports by name; of several under one name the last given counts.
std::vector<TModuleExport> ExportTable(std::vector<TModuleExport> exports) {
  std::stable_sort(exports.begin(), exports.end(),
                   [](const TModuleExport& a, const TModuleExport& b) { return a.Name < b.Name; });
  auto kept = exports.begin();
  for (auto it = exports.begin(); it != exports.end(); ++it) {
    if (kept != exports.begin() && std::prev(kept)->Name == it->Name) *std::prev(kept) = std::move(*it);
    else {
      if (kept != it) *kept = std::move(*it);
      ++kept;
    }
  }
  exports.erase(kept, exports.end());
  return exports;
}

void* FindExport(const TModule& m, std::string_view name) {
  auto it = std::lower_bound(m.Exports.begin(), m.Exports.end(), name,
                             [](const TModuleExport& e, std::string_view n) { return e.Name < n; });
  return it != m.Exports.end() && it->Name == name ? it->Proc : nullptr;
}

TModule* FromHandle(TModuleTable& t, HMODULE h) {
  auto* m = static_cast<TModule*>(h);
  return t.Handles.count(m) ? m : nullptr;
}

}  // namespace

void RegisterModule(const String& name, std::vector<TModuleExport> exports) {
  auto& t = Table();
  std::lock_guard lock(t.Lock);
  String key = Canonical(name);
  auto& slot = t.ByName[key];
  if (!slot) {
    slot = std::make_shared<TModule>();
    slot->Name = key;
    t.Handles.insert(slot.get());
    t.Keep.push_back(slot);
  }
  slot->Registered = true;
  slot->Exports = ExportTable(std::move(exports));
}

bool UnregisterModule(const String& name) {
  auto& t = Table();
  std::lock_guard lock(t.Lock);
  auto it = t.ByName.find(Canonical(name));
  if (it == t.ByName.end() || !it->second->Registered) return false;
  it->second->Registered = false;
  it->second->Exports.clear();
  it->second->LoadCount = 0;
  return true;
}

HMODULE LoadLibraryW(const Char* name) {
  if (!name || !*name) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto& t = Table();
  std::lock_guard lock(t.Lock);
  auto it = t.ByName.find(Canonical(name));
  if (it == t.ByName.end() || !it->second->Registered) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++it->second->LoadCount;
  return it->second.get();
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  auto& t = Table();
  std::lock_guard lock(t.Lock);
  TModule* m = FromHandle(t, module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Few modules hide anything: an empty set is not asked (the look-up makes a string of the name).
  if (!name || !m->Registered || (!m->Hidden.empty() && m->Hidden.count(name))) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* proc = FindExport(*m, name);
  if (!proc) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return proc;
}

int FreeLibrary(HMODULE module) {
  auto& t = Table();
  std::lock_guard lock(t.Lock);
  TModule* m = FromHandle(t, module);
  if (!m || m->LoadCount <= 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  --m->LoadCount;
  return 1;
}

void SetModuleExportHidden(const String& module, const std::string& exportName, bool hidden) {
  auto& t = Table();
  std::lock_guard lock(t.Lock);
  auto it = t.ByName.find(Canonical(module));
  if (it == t.ByName.end()) return;
  if (hidden) it->second->Hidden.insert(exportName);
  else it->second->Hidden.erase(exportName);
}
