/*
 * Implements the registry calls over in-memory key trees. HKEY_CURRENT_USER is backed by a text
 * file, which is reparsed whenever its stat identity changes and rewritten whole on each change.
 * The other roots expose a tree rebuilt on each call from registered value providers. Every public
 * call locks one recursive mutex in a process-wide state object, which also maps numeric handles
 * to a root, a path and granted rights. Writes go through ModifyUserHive, and change notifications
 * are collected under the mutex but signalled only after it is released.
 */
#include "platform/win/WinReg.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/rtl/StrUtils.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/WinError.h"
#include "platform/win/WinRegInternal.h"

namespace {

// Largest value data accepted, 1 MiB. The setters refuse more, and Parse skips V lines holding
// more.
constexpr DWORD kMaxValueSize = 1u << 20;
// ReadWhole refuses a larger hive file and stops appending once more than this has been read.
constexpr off_t kMaxHiveFileSize = 64 * 1024 * 1024;
constexpr const char* kHeader = "RYXREG 1";
// Rights that modify a key; requesting either under a read-only root answers ERROR_ACCESS_DENIED.
constexpr REGSAM kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
// Windows' limits: they also bound the recursion over a hostile hive file.
constexpr size_t kMaxDepth = 512;
constexpr size_t kMaxKeyNameLength = 255;

// Every name comparison and every Children map key goes through this upper-casing. That is what
// makes lookups ignore case while Key::Name and TRegValue::Name keep their spelling.
String Fold(StringView name) { return AnsiUpperCase(name); }

// ---- the tree ----------------------------------------------------------

struct Key {
  String Name;
  // Kept in insertion order, which RegEnumValue exposes by index and Serialize writes back
  // unchanged.
  std::vector<TRegValue> Values;
  std::map<String, std::unique_ptr<Key>> Children;  // by folded name
  TRegValueProvider Provider;                       // synthesised keys only

  Key* Child(StringView name) const {
    const auto it = Children.find(Fold(name));
    return it == Children.end() ? nullptr : it->second.get();
  }
  // An existing child that matches without regard to case is returned as it is. A later "RUN"
  // therefore keeps an earlier "Run" and its subtree; only a new entry takes this spelling.
  Key* AddChild(const String& name) {
    auto& slot = Children[Fold(name)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->Name = name;
    }
    return slot.get();
  }
  // For a synthesised key the provider is asked anew on every call and its answer replaces Values.
  // A provider that throws leaves the key with no values; keys without a provider just return
  // Values.
  std::vector<TRegValue>& LiveValues() {
    if (Provider) {
      try {
        Values = Provider();
      } catch (...) {
        Values.clear();
      }
    }
    return Values;
  }
  // Linear scan by folded name over the live values, so a synthesised key calls its provider once
  // per lookup.
  TRegValue* FindValue(StringView name) {
    const String folded = Fold(name);
    for (auto& v : LiveValues()) {
      if (Fold(v.Name) == folded) return &v;
    }
    return nullptr;
  }
};

using Path = std::vector<String>;

// Splits on backslashes and drops empty parts, so "\A\\B\" yields {"A","B"}. Both "" and "\" yield
// an empty path, which names the starting key itself.
Path SplitPath(StringView text) {
  Path out;
  String part;
  for (Char c : text) {
    if (c == u'\\') {
      if (!part.empty()) out.push_back(std::move(part));
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) out.push_back(std::move(part));
  return out;
}

Path Join(const Path& base, const Path& rest) {
  Path out = base;
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// An empty path returns root itself; the first missing component returns null and nothing is
// created.
Key* Walk(Key& root, const Path& path) {
  Key* k = &root;
  for (const auto& p : path) {
    k = k->Child(p);
    if (k == nullptr) return nullptr;
  }
  return k;
}

// Compares component by component after folding. Callers that first check equal sizes use it as
// case-insensitive path equality.
bool IsPrefix(const Path& prefix, const Path& path) {
  if (prefix.size() > path.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Fold(prefix[i]) != Fold(path[i])) return false;
  }
  return true;
}

// ---- file format -------------------------------------------------------
// "RYXREG 1", then "K <path>" lines (components escaped, joined by "\") each
// followed by its "V <type> <name> <hex data>" lines, in value order.

std::string Escape(const String& text) {
  // Works on UTF-8 bytes: space, control bytes, '%', '\' and DEL become %XX. This keeps the space
  // between V fields and the backslash between path components unambiguous; "My Key" becomes
  // "My%20Key".
  const std::string utf8 = StringToUtf8(text);
  std::string out;
  for (unsigned char c : utf8) {
    if (c <= 0x20 || c == '%' || c == '\\' || c == 0x7F) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Reverses Escape and copies other bytes as they are. An empty input yields an empty name, which
// is how the default value round-trips.
bool Unescape(std::string_view text, String& out) {
  std::string utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      utf8.push_back(text[i]);
      continue;
    }
    // With '%' at i, both digits must exist at i+1 and i+2, so a trailing "%4" fails.
    if (i + 2 >= text.size()) return false;
    const int hi = HexDigitValue(text[i + 1]), lo = HexDigitValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    utf8.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  out = Utf8ToString(utf8);
  return true;
}

// Depth first: the key's K line, then its values (decimal type, lower-case hex data), then each
// child in folded-name order with its escaped name appended to the path.
void WriteKey(const Key& key, const std::string& path, std::string& out) {
  out += "K " + path + "\n";
  for (const auto& v : key.Values) {
    out += "V " + std::to_string(v.Type) + " " + Escape(v.Name) + " ";
    static const char* hex = "0123456789abcdef";
    for (Byte b : v.Data) {
      out.push_back(hex[b >> 4]);
      out.push_back(hex[b & 15]);
    }
    out += "\n";
  }
  for (const auto& [folded, child] : key.Children) {
    WriteKey(*child, path.empty() ? Escape(child->Name) : path + "\\" + Escape(child->Name), out);
  }
}

// The root is written as "K " with an empty path, so values stored on the root itself survive a
// round trip.
std::string Serialize(const Key& root) {
  std::string out = std::string(kHeader) + "\n";
  WriteKey(root, "", out);
  return out;
}

// Lines that do not parse are skipped: a damaged file keeps what is readable.
void Parse(std::string_view text, Key& root) {
  // Fills root line by line. current is the key named by the latest K line; V lines are ignored
  // while it is null, which is before any K line or after a rejected one.
  size_t pos = 0;
  bool first = true;
  Key* current = nullptr;
  // Each key's values by folded name, so a key with many values loads in
  // linear time; a key seen again picks up its index.
  std::unordered_map<const Key*, std::unordered_map<String, size_t>> index;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (first) {
      first = false;
      // Without the exact header line the whole file loads as an empty tree.
      if (line != kHeader) return;
      continue;
    }
    if (line.size() >= 2 && line.substr(0, 2) == "K ") {
      current = &root;
      std::string_view rest = line.substr(2);
      // Escaped components hold no raw backslash, so n separators mean n+1 components. 512 or more
      // separators exceeds kMaxDepth and rejects the line.
      if (static_cast<size_t>(std::count(rest.begin(), rest.end(), '\\')) >= kMaxDepth) {
        current = nullptr;
        continue;
      }
      while (!rest.empty()) {
        const size_t sep = rest.find('\\');
        const std::string_view comp = rest.substr(0, sep);
        String name;
        // A bad component stops the walk, but the parents AddChild already created stay in the
        // tree.
        if (comp.empty() || !Unescape(comp, name) || name.size() > kMaxKeyNameLength) {
          current = nullptr;
          break;
        }
        current = current->AddChild(name);
        rest = sep == std::string_view::npos ? std::string_view{} : rest.substr(sep + 1);
      }
      continue;
    }
    if (current == nullptr || line.size() < 2 || line.substr(0, 2) != "V ") continue;
    std::string_view rest = line.substr(2);
    const size_t s1 = rest.find(' ');
    if (s1 == std::string_view::npos) continue;
    const size_t s2 = rest.find(' ', s1 + 1);
    if (s2 == std::string_view::npos) continue;
    const std::string_view typeText = rest.substr(0, s1);
    const std::string_view nameText = rest.substr(s1 + 1, s2 - s1 - 1);
    const std::string_view hexText = rest.substr(s2 + 1);
    // At most ten type digits always fit in unsigned long long. The hex field must hold whole
    // bytes and at most kMaxValueSize of them.
    if (typeText.empty() || typeText.size() > 10 || hexText.size() % 2 != 0 || hexText.size() / 2 > kMaxValueSize)
      continue;
    unsigned long long type = 0;
    bool ok = true;
    for (char c : typeText) {
      if (c < '0' || c > '9') ok = false;
      type = type * 10 + static_cast<unsigned>(c - '0');
    }
    String name;
    // Ten digits can exceed a DWORD, so "4294967296" is dropped while "4294967295" is kept.
    if (!ok || type > 0xFFFFFFFFull || !Unescape(nameText, name)) continue;
    TRegValue value{name, static_cast<DWORD>(type), {}};
    value.Data.reserve(hexText.size() / 2);
    for (size_t i = 0; i < hexText.size() && ok; i += 2) {
      const int hi = HexDigitValue(hexText[i]), lo = HexDigitValue(hexText[i + 1]);
      if (hi < 0 || lo < 0) ok = false;
      else value.Data.push_back(static_cast<Byte>(hi * 16 + lo));
    }
    if (!ok) continue;
    // The first V line seen for a key seeds its index from values already present. That happens
    // when an earlier K line for the same path loaded some.
    auto [names, fresh] = index.try_emplace(current);
    if (fresh)
      for (size_t i = 0; i < current->Values.size(); ++i) names->second.try_emplace(Fold(current->Values[i].Name), i);
    // A repeated folded name overwrites the earlier value in its slot, so the last line wins
    // without changing enumeration order.
    const auto [at, added] = names->second.try_emplace(Fold(name), current->Values.size());
    if (added) current->Values.push_back(std::move(value));
    else current->Values[at->second] = std::move(value);
  }
}

// ---- the user hive on disk ----------------------------------------------

std::string ConfigHome() {
  // An absolute XDG_CONFIG_HOME wins; otherwise an absolute HOME, else the password entry's
  // directory, plus "/.config". With neither, the result is plain "/tmp" without "/.config".
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x == '/') return x;
  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && *h == '/') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  return home.empty() ? std::string("/tmp") : home + "/.config";
}

// Recomputed from the environment on every call, so Refresh notices when the variables change.
std::string HiveFile() { return ConfigHome() + "/RyxUpdater/registry/HKEY_CURRENT_USER.reg"; }

// The hive's folder is private to the user.
bool MakeDirs(const std::string& dir) { return atomic_file::MakeFolders(dir, 0700) == 0; }

// Equal only when existence, device, inode, size and nanosecond modification time all match.
// Replacement by rename shows up as a new inode.
struct FileIdentity {
  bool Exists = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  timespec MTime{};
  bool operator==(const FileIdentity& o) const {
    return Exists == o.Exists && Dev == o.Dev && Ino == o.Ino && Size == o.Size && MTime.tv_sec == o.MTime.tv_sec &&
           MTime.tv_nsec == o.MTime.tv_nsec;
  }
};

FileIdentity Identify(const std::string& file) {
  FileIdentity id;
  struct stat st {};
  if (stat(file.c_str(), &st) == 0) {
    id.Exists = true;
    id.Dev = st.st_dev;
    id.Ino = st.st_ino;
    id.Size = st.st_size;
    id.MTime = st.st_mtim;
  }
  return id;
}

// A missing file counts as success with out untouched. Any other open or fstat failure, or a file
// over the size limit, returns false.
bool ReadWhole(const std::string& file, std::string& out) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size > kMaxHiveFileSize) {
    close(fd);
    return false;
  }
  out.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    // A read interrupted by a signal is retried. End of file or another error ends the loop, and
    // what was read so far is kept.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > static_cast<size_t>(kMaxHiveFileSize)) break;
  }
  close(fd);
  return true;
}

// Set through SetRegistryBeforeReplaceHook and passed to atomic_file::ReplaceFile as BeforeReplace
// on each Save.
std::function<void()> gBeforeReplaceHook;

struct UserHive {
  std::string File;
  // The file's identity when last read or written; an unchanged identity lets Refresh skip
  // reparsing.
  FileIdentity Identity;
  bool Loaded = false;
  Key Root;

  // Brings the tree up to date with the file (when its name or content changed).
  void Refresh() {
    const std::string file = HiveFile();
    if (file != File) {
      File = file;
      Loaded = false;
    }
    const FileIdentity now = Identify(File);
    if (Loaded && now == Identity) return;
    // On any change the whole tree is rebuilt from the file. A missing or unreadable file leaves
    // it empty, and unsaved edits are discarded.
    Root = Key{};
    std::string text;
    if (now.Exists && ReadWhole(File, text)) Parse(text, Root);
    Identity = now;
    Loaded = true;
  }

  // Writes the tree whole or not at all; a new hive is private to the user.
  bool Save() {
    // A failure to create the folder or to replace the file returns false with the tree already
    // edited. ModifyUserHive answers this by forcing a reload.
    if (!MakeDirs(atomic_file::FolderOf(File))) return false;
    atomic_file::ReplaceOptions options;
    options.NewFileMode = 0600;
    options.BeforeReplace = gBeforeReplaceHook;
    if (atomic_file::ReplaceFile(File, Serialize(Root), options) != 0) return false;
    // Taking the identity after the write lets the next Refresh keep this tree instead of
    // reparsing the file it just wrote.
    Identity = Identify(File);
    return true;
  }
};

// An exclusive lock on the hive's lock file for one read-modify-write.
class HiveLock {
 public:
  // A separate ".lock" file is locked because each Save replaces the hive with a new inode. A lock
  // on the hive itself would therefore not exclude a process that opened the replacement.
  explicit HiveLock(const std::string& hiveFile) {
    MakeDirs(hiveFile.substr(0, hiveFile.find_last_of('/')));
    FFd = open((hiveFile + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd >= 0) {
      // Blocks until the exclusive lock is granted, retrying when a signal interrupts the wait.
      while (flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~HiveLock() {
    if (FFd >= 0) close(FFd);  // closing releases the lock
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;

 private:
  int FFd = -1;
};

// ---- handles and shared state ---------------------------------------------

struct Notification {
  bool WatchSubtree = false;
  DWORD Filter = 0;
  std::function<void()> Signal;
};

struct OpenKey {
  HKEY Root = nullptr;
  Path KeyPath;
  REGSAM Access = 0;
  // At most one per handle. RegNotifyChangeKeyValue replaces it, and TakeDue or RegCloseKey
  // consumes it.
  std::unique_ptr<Notification> Armed;
};

struct Synthesized {
  HKEY Root;
  Path KeyPath;
  TRegValueProvider Provider;
};

struct TRegistryState {
  std::recursive_mutex Mutex;
  UserHive Hive;
  // An ordered map keeps element addresses stable, so Target::Handle stays valid until its entry
  // is erased.
  std::map<std::uintptr_t, OpenKey> Handles;
  // Handle numbers advance by 4 and are never reused within the process.
  std::uintptr_t NextHandle = 0x1000;
  std::vector<Synthesized> Synth;
  Key SynthTree;  // rebuilt per operation on a read-only root
};

TRegistryState& S() {
  static TRegistryState* s = new TRegistryState();  // lives to the end: handles may be closed from late destructors
  return *s;
}

bool IsPredefined(HKEY k) {
  return k == HKEY_CLASSES_ROOT || k == HKEY_CURRENT_USER || k == HKEY_LOCAL_MACHINE || k == HKEY_USERS ||
         k == HKEY_CURRENT_CONFIG;
}

// The key a handle names, resolved against the current state.
struct Target {
  HKEY Root = nullptr;
  Path KeyPath;
  // The handle's opened rights, or KEY_ALL_ACCESS for HKEY_CURRENT_USER and KEY_READ for other
  // predefined roots.
  REGSAM Access = 0;
  OpenKey* Handle = nullptr;  // null for a predefined root
};

// Handle points into S().Handles and is meaningful only while the mutex is held and the entry
// exists.
LSTATUS Lookup(HKEY key, Target& out) {
  if (IsPredefined(key)) {
    out.Root = key;
    out.Access = key == HKEY_CURRENT_USER ? KEY_ALL_ACCESS : KEY_READ;
    return ERROR_SUCCESS;
  }
  auto& handles = S().Handles;
  const auto it = handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == handles.end()) return ERROR_INVALID_HANDLE;
  out.Root = it->second.Root;
  out.KeyPath = it->second.KeyPath;
  out.Access = it->second.Access;
  out.Handle = &it->second;
  return ERROR_SUCCESS;
}

// The tree behind a root, up to date.
Key& TreeOf(HKEY root) {
  // For any root other than HKEY_CURRENT_USER, SynthTree is rebuilt from that root's
  // registrations, and nodes from the previous call are destroyed. The returned reference lasts
  // only until the next TreeOf; a root without registrations yields an empty tree.
  TRegistryState& s = S();
  if (root == HKEY_CURRENT_USER) {
    s.Hive.Refresh();
    return s.Hive.Root;
  }
  s.SynthTree = Key{};
  for (const auto& reg : s.Synth) {
    if (reg.Root != root) continue;
    Key* k = &s.SynthTree;
    for (const auto& p : reg.KeyPath) k = k->AddChild(p);
    k->Provider = reg.Provider;
  }
  return s.SynthTree;
}

// Resolves the handle's own key; ERROR_KEY_DELETED when it no longer exists.
LSTATUS Resolve(HKEY key, Target& t, Key*& node) {
  LSTATUS r = Lookup(key, t);
  if (r != ERROR_SUCCESS) return r;
  node = Walk(TreeOf(t.Root), t.KeyPath);
  return node == nullptr ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

HKEY NewHandle(HKEY root, Path path, REGSAM access) {
  TRegistryState& s = S();
  const std::uintptr_t id = s.NextHandle;
  s.NextHandle += 4;
  OpenKey k;
  k.Root = root;
  k.KeyPath = std::move(path);
  k.Access = access;
  s.Handles.emplace(id, std::move(k));
  return reinterpret_cast<HKEY>(id);
}

// Notifications due for a change at `where` (a value change of that key, or
// a name change of its sub-keys). They are disarmed and returned so the caller
// signals them after releasing the lock.
std::vector<std::function<void()>> TakeDue(HKEY root, const Path& where, DWORD change) {
  // A watcher is due when its key equals where, or when it watches the subtree and lies above
  // where. A subtree watcher on {A} is due for a change at {A,B}.
  std::vector<std::function<void()>> due;
  for (auto& [id, h] : S().Handles) {
    if (!h.Armed || h.Root != root) continue;
    // Filter 0 stands for all four notify bits, 0x1|0x2|0x4|0x8.
    const DWORD filter = h.Armed->Filter == 0 ? 0xF : h.Armed->Filter;
    if ((filter & change) == 0) continue;
    const bool same = h.KeyPath.size() == where.size() && IsPrefix(h.KeyPath, where);
    if (same || (h.Armed->WatchSubtree && IsPrefix(h.KeyPath, where))) {
      // Moving the signal out and resetting Armed makes it one-shot; a second change finds nothing
      // armed.
      due.push_back(std::move(h.Armed->Signal));
      h.Armed.reset();
    }
  }
  return due;
}

void Fire(const std::vector<std::function<void()>>& due) {
  for (const auto& f : due) {
    if (f) f();
  }
}

// One locked read-modify-write of the user hive. `change` edits the fresh tree
// and answers a status; on success the file is replaced, on a failed write the
// tree is reloaded from the file so memory never claims what disk lacks.
template <typename F>
LSTATUS ModifyUserHive(F&& change) {
  // The first Refresh fixes File, which names the lock file. The second runs under the lock and
  // loads what another process wrote meanwhile, so the edit applies to the newest state.
  TRegistryState& s = S();
  s.Hive.Refresh();
  HiveLock lock(s.Hive.File);
  s.Hive.Refresh();
  const LSTATUS r = change(s.Hive.Root);
  if (r != ERROR_SUCCESS) return r;
  if (!s.Hive.Save()) {
    // Clearing Loaded makes the next Refresh reparse the file, discarding the edit that could not
    // be written.
    s.Hive.Loaded = false;
    return static_cast<LSTATUS>(ERROR_CANTWRITE);
  }
  return ERROR_SUCCESS;
}

// With data null only type and size are reported. A 10-byte value with *cbData 4 answers
// ERROR_MORE_DATA, sets *cbData to 10 and copies nothing.
LSTATUS CopyOut(const TRegValue& v, DWORD* type, Byte* data, DWORD* cbData) {
  if (type != nullptr) *type = v.Type;
  const DWORD size = static_cast<DWORD>(v.Data.size());
  if (data != nullptr) {
    if (cbData == nullptr) return ERROR_INVALID_PARAMETER;
    if (*cbData < size) {
      *cbData = size;
      return ERROR_MORE_DATA;
    }
    if (size > 0) std::memcpy(data, v.Data.data(), size);
  }
  if (cbData != nullptr) *cbData = size;
  return ERROR_SUCCESS;
}

}  // namespace

// Test seam (WinRegInternal.h).
void SetRegistryBeforeReplaceHook(std::function<void()> hook) {
  // Locked because Save reads the hook while the mutex is held.
  std::lock_guard lock(S().Mutex);
  gBeforeReplaceHook = std::move(hook);
}

String RegistryHiveFileName() { return Utf8ToString(HiveFile()); }

LSTATUS RegOpenKeyEx(HKEY key, const String& subKey, DWORD, REGSAM samDesired, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard lock(S().Mutex);
  Target t;
  Key* node = nullptr;
  LSTATUS r = Resolve(key, t, node);
  if (r != ERROR_SUCCESS) return r;
  const Path sub = SplitPath(subKey);
  // Existence is checked before rights, so a missing key under a read-only root answers
  // ERROR_FILE_NOT_FOUND.
  if (Walk(*node, sub) == nullptr) return ERROR_FILE_NOT_FOUND;
  // The WOW64 view flags are dropped; there is one view.
  const REGSAM access = samDesired & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  if (t.Root != HKEY_CURRENT_USER && (access & kWriteAccess) != 0) return ERROR_ACCESS_DENIED;
  *result = NewHandle(t.Root, Join(t.KeyPath, sub), access);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY key, const String& subKey, DWORD, const String&, DWORD, REGSAM samDesired, const void*,
                       HKEY* result, DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::vector<std::function<void()>> due;
  LSTATUS r;
  {
    std::lock_guard lock(S().Mutex);
    Target t;
    Key* node = nullptr;
    r = Resolve(key, t, node);
    if (r != ERROR_SUCCESS) return r;
    const Path sub = SplitPath(subKey);
    const Path full = Join(t.KeyPath, sub);
    // Depth and name length are checked before anything is written; a 256-character component is
    // refused.
    if (full.size() > kMaxDepth) return ERROR_INVALID_PARAMETER;
    for (const auto& p : sub) {
      if (p.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    }
    const REGSAM access = samDesired & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    const bool exists = Walk(*node, sub) != nullptr;
    if (t.Root != HKEY_CURRENT_USER) {
      // Under read-only roots only already published keys can be opened; creating one is refused.
      if (!exists || (access & kWriteAccess) != 0) return ERROR_ACCESS_DENIED;
      if (disposition != nullptr) *disposition = REG_OPENED_EXISTING_KEY;
      *result = NewHandle(t.Root, full, access);
      return ERROR_SUCCESS;
    }
    if (exists) {
      if (disposition != nullptr) *disposition = REG_OPENED_EXISTING_KEY;
      *result = NewHandle(t.Root, full, access);
      return ERROR_SUCCESS;
    }
    // Predefined roots skip this check; an opened handle needs KEY_CREATE_SUB_KEY.
    if (t.Handle != nullptr && (t.Access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
    Path createdUnder;
    r = ModifyUserHive([&](Key& root) -> LSTATUS {
      // The handle's key is found again in the freshly loaded tree, since another process may have
      // deleted it.
      Key* k = Walk(root, t.KeyPath);
      if (k == nullptr) return ERROR_KEY_DELETED;
      Path at = t.KeyPath;
      bool first = true;
      for (const auto& p : sub) {
        if (Key* c = k->Child(p)) {
          k = c;
        } else {
          // Records the key under which the first new component was added; its watchers receive
          // the name-change notice.
          if (first) createdUnder = at;
          first = false;
          k = k->AddChild(p);
        }
        at.push_back(p);
      }
      return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS) return r;
    if (disposition != nullptr) *disposition = REG_CREATED_NEW_KEY;
    *result = NewHandle(t.Root, full, access);
    due = TakeDue(t.Root, createdUnder, REG_NOTIFY_CHANGE_NAME);
  }
  Fire(due);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  if (IsPredefined(key)) return ERROR_SUCCESS;
  std::function<void()> signal;
  {
    std::lock_guard lock(S().Mutex);
    auto& handles = S().Handles;
    const auto it = handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == handles.end()) return ERROR_INVALID_HANDLE;
    // The armed signal is taken before the entry is erased and called once the mutex is released.
    if (it->second.Armed) signal = std::move(it->second.Armed->Signal);
    handles.erase(it);
  }
  if (signal) signal();
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY key, const String& valueName, DWORD*, DWORD* type, Byte* data, DWORD* cbData) {
  std::lock_guard lock(S().Mutex);
  Target t;
  Key* node = nullptr;
  LSTATUS r = Resolve(key, t, node);
  if (r != ERROR_SUCCESS) return r;
  // Rights are checked only for opened handles; predefined roots read freely.
  if (t.Handle != nullptr && (t.Access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  const TRegValue* v = node->FindValue(valueName);
  if (v == nullptr) return ERROR_FILE_NOT_FOUND;
  return CopyOut(*v, type, data, cbData);
}

namespace {

// Changes the values of the key a write target names, in the user hive, and
// collects the watchers of that key to wake once the store's lock is released.
template <class F>
LSTATUS ChangeValues(const Target& t, F&& change, std::vector<std::function<void()>>& due) {
  const LSTATUS r = ModifyUserHive([&](Key& root) -> LSTATUS {
    // The key is found again inside the locked reload; its absence answers ERROR_KEY_DELETED.
    Key* k = Walk(root, t.KeyPath);
    return k == nullptr ? ERROR_KEY_DELETED : change(*k);
  });
  // Only watchers of this key, or of an ancestor's subtree, are taken, with the LAST_SET bit.
  if (r == ERROR_SUCCESS) due = TakeDue(t.Root, t.KeyPath, REG_NOTIFY_CHANGE_LAST_SET);
  return r;
}

// Replaces the value of that name (keeping the stored name's case) or adds it last.
void SetValue(Key& k, TRegValue value) {
  // Setting "foo" where "FOO" exists replaces the data and type, keeps "FOO" and its position. A
  // new name goes last.
  if (TRegValue* existing = k.FindValue(value.Name)) {
    value.Name = existing->Name;
    *existing = std::move(value);
  } else {
    k.Values.push_back(std::move(value));
  }
}

}  // namespace

LSTATUS RegSetValueEx(HKEY key, const String& valueName, DWORD, DWORD type, const Byte* data, DWORD cbData) {
  // Zero bytes with null data is allowed and stores an empty value.
  if (cbData > kMaxValueSize || (cbData > 0 && data == nullptr)) return ERROR_INVALID_PARAMETER;
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(S().Mutex);
    Target t;
    // Lookup rather than Resolve: whether the key still exists is checked in the reloaded tree
    // inside ChangeValues.
    LSTATUS r = Lookup(key, t);
    if (r != ERROR_SUCCESS) return r;
    if (t.Root != HKEY_CURRENT_USER || (t.Access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    r = ChangeValues(t, [&](Key& k) -> LSTATUS {
      SetValue(k, TRegValue{valueName, type, std::vector<Byte>(data, data + cbData)});
      return ERROR_SUCCESS;
    }, due);
    if (r != ERROR_SUCCESS) return r;
  }
  Fire(due);
  return ERROR_SUCCESS;
}

LSTATUS RegSetValues(HKEY key, const std::vector<TRegValue>& values) {
  // Every size is checked before locking, so one oversized value refuses the whole batch.
  for (const TRegValue& v : values)
    if (v.Data.size() > kMaxValueSize) return ERROR_INVALID_PARAMETER;
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(S().Mutex);
    Target t;
    LSTATUS r = Lookup(key, t);
    if (r != ERROR_SUCCESS) return r;
    if (t.Root != HKEY_CURRENT_USER || (t.Access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    r = ChangeValues(t, [&](Key& k) -> LSTATUS {
      // Applied in order, so a name repeated in values keeps its last data.
      for (const TRegValue& v : values) SetValue(k, v);
      return ERROR_SUCCESS;
    }, due);
    if (r != ERROR_SUCCESS) return r;
  }
  Fire(due);
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValue(HKEY key, const String& valueName) {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(S().Mutex);
    Target t;
    Key* node = nullptr;
    LSTATUS r = Resolve(key, t, node);
    if (r != ERROR_SUCCESS) return r;
    if (t.Root != HKEY_CURRENT_USER || (t.Access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    // Checked first on the current tree, then again on the reloaded tree below.
    if (node->FindValue(valueName) == nullptr) return ERROR_FILE_NOT_FOUND;
    r = ChangeValues(t, [&](Key& k) -> LSTATUS {
      const String folded = Fold(valueName);
      const auto it = std::find_if(k.Values.begin(), k.Values.end(),
                                   [&](const TRegValue& v) { return Fold(v.Name) == folded; });
      if (it == k.Values.end()) return ERROR_FILE_NOT_FOUND;
      k.Values.erase(it);
      return ERROR_SUCCESS;
    }, due);
    if (r != ERROR_SUCCESS) return r;
  }
  Fire(due);
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKey(HKEY key, const String& subKey) {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(S().Mutex);
    Target t;
    Key* node = nullptr;
    LSTATUS r = Resolve(key, t, node);
    if (r != ERROR_SUCCESS) return r;
    const Path sub = SplitPath(subKey);
    if (sub.empty()) return ERROR_INVALID_PARAMETER;  // a key cannot delete itself through its own handle
    Key* victim = Walk(*node, sub);
    if (victim == nullptr) return ERROR_FILE_NOT_FOUND;
    // Only leaf keys of the user hive can be deleted; the rule is checked again after the reload.
    if (t.Root != HKEY_CURRENT_USER || !victim->Children.empty()) return ERROR_ACCESS_DENIED;
    const Path full = Join(t.KeyPath, sub);
    // sub is non-empty, so full has at least one component and parent is one shorter.
    Path parent = full;
    parent.pop_back();
    r = ModifyUserHive([&](Key& root) -> LSTATUS {
      Key* p = Walk(root, parent);
      if (p == nullptr) return ERROR_FILE_NOT_FOUND;
      const auto it = p->Children.find(Fold(full.back()));
      if (it == p->Children.end()) return ERROR_FILE_NOT_FOUND;
      if (!it->second->Children.empty()) return ERROR_ACCESS_DENIED;
      p->Children.erase(it);
      return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS) return r;
    // The deleted key's parent receives the name-change notice.
    due = TakeDue(t.Root, parent, REG_NOTIFY_CHANGE_NAME);
  }
  Fire(due);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValue(HKEY key, DWORD index, String* valueName, DWORD*, DWORD* type, Byte* data, DWORD* cbData) {
  std::lock_guard lock(S().Mutex);
  Target t;
  Key* node = nullptr;
  LSTATUS r = Resolve(key, t, node);
  if (r != ERROR_SUCCESS) return r;
  if (t.Handle != nullptr && (t.Access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  // A synthesised key runs its provider on each call, so successive indexes read successive
  // answers.
  const auto& values = node->LiveValues();
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  const TRegValue& v = values[index];
  if (valueName != nullptr) *valueName = v.Name;
  return CopyOut(v, type, data, cbData);
}

LSTATUS RegEnumKeyEx(HKEY key, DWORD index, String* name) {
  std::lock_guard lock(S().Mutex);
  Target t;
  Key* node = nullptr;
  LSTATUS r = Resolve(key, t, node);
  if (r != ERROR_SUCCESS) return r;
  if (t.Handle != nullptr && (t.Access & KEY_ENUMERATE_SUB_KEYS) == 0) return ERROR_ACCESS_DENIED;
  // Children is ordered by folded name. std::advance makes each call linear in index.
  if (index >= node->Children.size()) return ERROR_NO_MORE_ITEMS;
  auto it = node->Children.begin();
  std::advance(it, index);
  if (name != nullptr) *name = it->second->Name;
  return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                        DWORD* maxValueLen) {
  std::lock_guard lock(S().Mutex);
  Target t;
  Key* node = nullptr;
  LSTATUS r = Resolve(key, t, node);
  if (r != ERROR_SUCCESS) return r;
  // Name lengths count String units and data lengths count bytes; a key with nothing reports
  // zeros.
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  for (const auto& [folded, child] : node->Children) maxKey = std::max(maxKey, static_cast<DWORD>(child->Name.size()));
  const auto& vals = node->LiveValues();
  for (const auto& v : vals) {
    maxName = std::max(maxName, static_cast<DWORD>(v.Name.size()));
    maxData = std::max(maxData, static_cast<DWORD>(v.Data.size()));
  }
  if (subKeys != nullptr) *subKeys = static_cast<DWORD>(node->Children.size());
  if (maxSubKeyLen != nullptr) *maxSubKeyLen = maxKey;
  if (values != nullptr) *values = static_cast<DWORD>(vals.size());
  if (maxValueNameLen != nullptr) *maxValueNameLen = maxName;
  if (maxValueLen != nullptr) *maxValueLen = maxData;
  return ERROR_SUCCESS;
}

LSTATUS RegNotifyChangeKeyValue(HKEY key, bool watchSubtree, DWORD notifyFilter, std::function<void()> signal,
                                bool asynchronous) {
  if (!asynchronous || !signal) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(S().Mutex);
  Target t;
  Key* node = nullptr;
  LSTATUS r = Resolve(key, t, node);
  if (r != ERROR_SUCCESS) return r;
  // Predefined roots cannot be armed. An earlier notification on this handle is replaced, and its
  // signal is dropped without being called.
  if (t.Handle == nullptr) return ERROR_INVALID_HANDLE;  // arm on an opened key, as the watcher does
  auto n = std::make_unique<Notification>();
  n->WatchSubtree = watchSubtree;
  n->Filter = notifyFilter;
  n->Signal = std::move(signal);
  t.Handle->Armed = std::move(n);
  return ERROR_SUCCESS;
}

// Each Char is written low byte first, then a two-byte NUL follows, so a 2-character text becomes
// 6 bytes.
TRegValue RegStringValue(const String& name, const String& text) {
  TRegValue v{name, REG_SZ, {}};
  for (Char c : text) {
    v.Data.push_back(static_cast<Byte>(c & 0xFF));
    v.Data.push_back(static_cast<Byte>(c >> 8));
  }
  v.Data.push_back(0);
  v.Data.push_back(0);
  return v;
}

bool RegisterSynthesizedKey(HKEY root, const String& path, TRegValueProvider provider) {
  if (!IsPredefined(root) || root == HKEY_CURRENT_USER || !provider) return false;
  const Path p = SplitPath(path);
  if (p.empty()) return false;
  std::lock_guard lock(S().Mutex);
  for (auto& reg : S().Synth) {
    // Paths match component by component without regard to case, so "SOFTWARE\x" replaces a
    // provider registered as "Software\X".
    if (reg.Root == root && reg.KeyPath.size() == p.size() && IsPrefix(reg.KeyPath, p)) {
      reg.Provider = std::move(provider);
      return true;
    }
  }
  S().Synth.push_back({root, p, std::move(provider)});
  return true;
}

bool UnregisterSynthesizedKey(HKEY root, const String& path) {
  const Path p = SplitPath(path);
  std::lock_guard lock(S().Mutex);
  auto& synth = S().Synth;
  // Matches as registration does; an unknown root or path finds nothing and returns false.
  const auto it = std::find_if(synth.begin(), synth.end(), [&](const Synthesized& reg) {
    return reg.Root == root && reg.KeyPath.size() == p.size() && IsPrefix(reg.KeyPath, p);
  });
  if (it == synth.end()) return false;
  synth.erase(it);
  return true;
}
