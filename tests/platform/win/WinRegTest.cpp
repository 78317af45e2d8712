/*
 * Tests the registry emulation that keeps its keys in a hive file under the temporary home. It
 * covers raw Reg* calls, the TRegistry and TRegistryIniFile wrappers, synthesized read-only keys,
 * change notification and grouped writes, as well as behaviour across processes and with damaged
 * files. Helpers build UTF-16 value data, create keys, and read a value in two calls, size first
 * and data second. ReloadFromDisk makes the store read the hive again, so a test proves what
 * reached the file rather than what sits in memory. SetRegistryBeforeReplaceHook lets tests count
 * writes or act just before a new file takes the old one's place.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rtl/Registry.h"
#include "platform/rtl/RegistryIniFile.h"
#include "platform/rtl/Strings.h"
#include "platform/testing/TempHome.h"
#include "platform/win/WinError.h"
#include "platform/win/WinReg.h"
#include "platform/win/WinRegInternal.h"

namespace {

constexpr LSTATUS kOk = ERROR_SUCCESS;

// Copies bytes as they are, keeping embedded NULs when the view was built with an explicit length.
std::vector<Byte> Bytes(std::string_view s) { return std::vector<Byte>(s.begin(), s.end()); }

// Builds little-endian UTF-16 data with the given number of zero characters appended: u"COM7"
// gives 8 bytes plus 2, and nuls 0 leaves off the terminator.
std::vector<Byte> Utf16(const String& s, size_t nuls = 1) {
  std::vector<Byte> out;
  for (Char c : s) {
    out.push_back(static_cast<Byte>(c & 0xFF));
    out.push_back(static_cast<Byte>(c >> 8));
  }
  for (size_t i = 0; i < nuls; ++i) {
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}

// Makes the store read the hive file again: a different file name forces a
// reload, and so does coming back to the first.
void ReloadFromDisk() {
  const std::string saved = std::getenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", "/nonexistent-ryx-config", 1);
  HKEY k = nullptr;
  // Opening a key while the variable points elsewhere switches the store to another file; the next
  // call after the variable is restored switches back and reads the hive again.
  RegOpenKeyEx(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &k);
  if (k != nullptr) RegCloseKey(k);
  setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

HKEY Create(const String& path) {
  HKEY k = nullptr;
  // A failure is reported with the path, and the returned handle is then null.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, {}, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), kOk) << StringToUtf8(path);
  return k;
}

struct Read {
  LSTATUS Status;
  DWORD Type = 0;
  std::vector<Byte> Data;
};

Read Query(HKEY k, const String& name) {
  Read r{};
  DWORD size = 0;
  // The first call, with null data, asks only for type and size; the second reads into a buffer of
  // that size, and the final resize keeps the count actually returned.
  r.Status = RegQueryValueEx(k, name, nullptr, &r.Type, nullptr, &size);
  if (r.Status != kOk) return r;
  r.Data.resize(size);
  r.Status = RegQueryValueEx(k, name, nullptr, &r.Type, r.Data.data(), &size);
  r.Data.resize(size);
  return r;
}

class RegistryTest : public ::testing::Test {
 protected:
  TTempHome Home;
};

TEST_F(RegistryTest, EveryTypeAndAwkwardNameSurvivesTheFile) {
  struct Case {
    String Name;
    DWORD Type;
    std::vector<Byte> Data;
  };
  // Every standard type is covered, along with an empty value name, empty binary data, a
  // multi-string ending in a double terminator, and names with spaces, percent signs, backslashes
  // and characters outside the BMP. An unknown type number must also come back unchanged.
  const Case cases[] = {
      {u"Text", REG_SZ, Utf16(u"COM7")},
      {u"", REG_SZ, Utf16(u"default value")},
      {u"Expand", REG_EXPAND_SZ, Utf16(u"%HOME%/x")},
      {u"Dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {u"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}},
      {u"Binary", REG_BINARY, Bytes(std::string("\0\xFF\n\r =%\\", 9))},
      {u"EmptyBinary", REG_BINARY, {}},
      {u"Multi", REG_MULTI_SZ, Utf16(String(u"one\0two words\0", 14))},
      {u"with space and %41 and back\\slash", REG_SZ, Utf16(u"x")},
      {u"\u00FCn\u00EF\u20AC \U0001F600", REG_SZ, Utf16(u"\u0142\u00F3d\u017A")},
      {u"Odd type", 0x12345678, {9}},
  };
  HKEY k = Create(u"Software\\RyxTest\\Types");
  for (const auto& c : cases) {
    ASSERT_EQ(RegSetValueEx(k, c.Name, 0, c.Type, c.Data.data(), static_cast<DWORD>(c.Data.size())), kOk);
  }
  RegCloseKey(k);
  // Reading after the reload checks the file, not the in-memory copy.
  ReloadFromDisk();
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\RyxTest\\Types", 0, KEY_READ, &k), kOk);
  for (const auto& c : cases) {
    const Read r = Query(k, c.Name);
    ASSERT_EQ(r.Status, kOk) << StringToUtf8(c.Name);
    EXPECT_EQ(r.Type, c.Type) << StringToUtf8(c.Name);
    EXPECT_EQ(r.Data, c.Data) << StringToUtf8(c.Name);
  }
  // A buffer that is too small: ERROR_MORE_DATA and the size needed.
  Byte small[3] = {};
  DWORD size = sizeof small;
  // With a 3-byte buffer the 8-byte QWORD gives ERROR_MORE_DATA and size is set to the 8 bytes
  // needed.
  EXPECT_EQ(RegQueryValueEx(k, u"Qword", nullptr, nullptr, small, &size), static_cast<LSTATUS>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(Query(k, u"Missing").Status, static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(k);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  HKEY k = Create(u"Software\\MixedCase");
  const auto v1 = Utf16(u"COM1"), v2 = Utf16(u"COM9");
  ASSERT_EQ(RegSetValueEx(k, u"ComPort", 0, REG_SZ, v1.data(), static_cast<DWORD>(v1.size())), kOk);
  ASSERT_EQ(RegSetValueEx(k, u"COMPORT", 0, REG_SZ, v2.data(), static_cast<DWORD>(v2.size())), kOk);
  RegCloseKey(k);
  ReloadFromDisk();

  // Leading and trailing backslashes and any case still open the key. The second set, spelled
  // differently, replaced the data, yet enumeration lists one value under its first spelling.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"\\SOFTWARE\\mixedcase\\", 0, KEY_READ, &k), kOk);
  EXPECT_EQ(Query(k, u"comport").Data, v2);
  String name;
  ASSERT_EQ(RegEnumValue(k, 0, &name, nullptr, nullptr, nullptr, nullptr), kOk);
  EXPECT_EQ(name, u"ComPort");
  EXPECT_EQ(RegEnumValue(k, 1, &name, nullptr, nullptr, nullptr, nullptr), static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS));
  RegCloseKey(k);

  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"software", 0, KEY_READ, &software), kOk);
  // Key names keep their created spelling, "MixedCase", even when the parent is opened as
  // "software".
  ASSERT_EQ(RegEnumKeyEx(software, 0, &name), kOk);
  EXPECT_EQ(name, u"MixedCase");
  RegCloseKey(software);
}

TEST_F(RegistryTest, EnumerationOrderDeletionAndStaleHandles) {
  HKEY k = Create(u"Software\\Enum");
  // Each name becomes both a value and a sub-key with a leaf below it.
  for (const String n : {u"zeta", u"Alpha", u"mid"}) {
    const auto d = Utf16(n);
    RegSetValueEx(k, n, 0, REG_SZ, d.data(), static_cast<DWORD>(d.size()));
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyEx(k, n + u"\\leaf", 0, {}, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), kOk);
    RegCloseKey(sub);
  }
  std::vector<String> values, keys;
  String name;
  for (DWORD i = 0; RegEnumValue(k, i, &name, nullptr, nullptr, nullptr, nullptr) == kOk; ++i) values.push_back(name);
  for (DWORD i = 0; RegEnumKeyEx(k, i, &name) == kOk; ++i) keys.push_back(name);
  EXPECT_EQ(values, (std::vector<String>{u"zeta", u"Alpha", u"mid"}));  // creation order
  EXPECT_EQ(keys, (std::vector<String>{u"Alpha", u"mid", u"zeta"}));    // name order
  DWORD subKeys = 0, valueCount = 0, maxName = 0;
  ASSERT_EQ(RegQueryInfoKey(k, &subKeys, nullptr, &valueCount, &maxName, nullptr), kOk);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(valueCount, 3u);
  // The longest name here, "Alpha", gives 5, counted without a terminator.
  EXPECT_EQ(maxName, 5u);

  // A key with sub-keys is refused; its leaf first, then the key.
  EXPECT_EQ(RegDeleteKey(k, u"mid"), static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
  HKEY leaf = nullptr;
  // The leaf handle stays open across the deletion, so its later query can show ERROR_KEY_DELETED
  // for a handle on a removed key.
  ASSERT_EQ(RegOpenKeyEx(k, u"mid\\leaf", 0, KEY_READ, &leaf), kOk);
  // Key paths given to RegDeleteKey ignore case and may reach more than one level down.
  EXPECT_EQ(RegDeleteKey(k, u"MID\\LEAF"), kOk);
  EXPECT_EQ(RegDeleteKey(k, u"mid"), kOk);
  EXPECT_EQ(Query(leaf, u"x").Status, static_cast<LSTATUS>(ERROR_KEY_DELETED));
  RegCloseKey(leaf);
  // Value deletion ignores case; deleting again finds nothing.
  EXPECT_EQ(RegDeleteValue(k, u"ALPHA"), kOk);
  EXPECT_EQ(RegDeleteValue(k, u"alpha"), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(k);
  // A handle used after RegCloseKey is refused with ERROR_INVALID_HANDLE.
  EXPECT_EQ(Query(k, u"zeta").Status, static_cast<LSTATUS>(ERROR_INVALID_HANDLE));  // closed handle

  ReloadFromDisk();
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Enum", 0, KEY_READ, &k), kOk);
  keys.clear();
  for (DWORD i = 0; RegEnumKeyEx(k, i, &name) == kOk; ++i) keys.push_back(name);
  // After the reload, the removal of mid and of the Alpha value are both in the file, while the
  // Alpha sub-key remains.
  EXPECT_EQ(keys, (std::vector<String>{u"Alpha", u"zeta"}));
  EXPECT_EQ(Query(k, u"Alpha").Status, static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(k);
}

TEST_F(RegistryTest, ReadOnlyHandlesAndRootsRefuseWrites) {
  HKEY k = Create(u"Software\\RO");
  RegCloseKey(k);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\RO", 0, KEY_READ, &k), kOk);
  const Byte one[4] = {1, 0, 0, 0};
  // A key opened with KEY_READ refuses writes. HKEY_LOCAL_MACHINE refuses both creating keys and
  // setting values and leaves the out handle null, and HKEY_CLASSES_ROOT has no ".txt" key here.
  EXPECT_EQ(RegSetValueEx(k, u"x", 0, REG_DWORD, one, 4), static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
  RegCloseKey(k);
  HKEY lm = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Ryx", 0, {}, 0, KEY_ALL_ACCESS, nullptr, &lm, nullptr),
            static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(lm, nullptr);
  EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, u"x", 0, REG_DWORD, one, 4), static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u".txt", 0, KEY_READ, &lm), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, &k), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, SynthesizedKeysAreLiveAndReadOnly) {
  int ports = 1;
  // The callback is asked on each read, not once at registration. Raising ports to 3 after the key
  // is opened makes enumeration see three values, with "\\Device\\Serial<n-1>" holding "COM<n>".
  ASSERT_TRUE(RegisterSynthesizedKey(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", [&] {
    std::vector<TRegValue> v;
    for (int i = 1; i <= ports; ++i) {
      v.push_back(RegStringValue(u"\\Device\\Serial" + Utf8ToString(std::to_string(i - 1)),
                                 u"COM" + Utf8ToString(std::to_string(i))));
    }
    return v;
  }));
  // Registration under HKEY_CURRENT_USER is refused.
  EXPECT_FALSE(RegisterSynthesizedKey(HKEY_CURRENT_USER, u"X", [] { return std::vector<TRegValue>{}; }));

  HKEY map = nullptr;
  // The parents of a synthesized key exist and list it, and the path matches without case.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"hardware\\devicemap", 0, KEY_READ, &map), kOk);
  String name;
  ASSERT_EQ(RegEnumKeyEx(map, 0, &name), kOk);
  EXPECT_EQ(name, u"SERIALCOMM");
  RegCloseKey(map);

  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &k), kOk);
  ports = 3;
  std::vector<String> names;
  for (DWORD i = 0; RegEnumValue(k, i, &name, nullptr, nullptr, nullptr, nullptr) == kOk; ++i) names.push_back(name);
  EXPECT_EQ(names.size(), 3u);
  // Value names match without case, so "\\device\\serial2" finds the third port.
  EXPECT_EQ(Query(k, u"\\device\\serial2").Data, Utf16(u"COM3"));
  const Byte b = 0;
  EXPECT_EQ(RegSetValueEx(k, u"x", 0, REG_BINARY, &b, 1), static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
  RegCloseKey(k);

  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // TRegistry cannot create a key below a synthesized one, but can open it read-only and read its
  // strings.
  EXPECT_FALSE(reg.OpenKey(u"HARDWARE\\DEVICEMAP\\SERIALCOMM\\New", true));
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"HARDWARE\\DEVICEMAP\\SERIALCOMM"));
  EXPECT_EQ(reg.ReadString(u"\\Device\\Serial0"), u"COM1");

  // Registering again at the same path replaces the callback; one that throws makes the values
  // vanish instead of passing the exception on.
  ASSERT_TRUE(RegisterSynthesizedKey(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM",
                                     []() -> std::vector<TRegValue> { throw std::runtime_error("gone"); }));
  EXPECT_FALSE(reg.ValueExists(u"\\Device\\Serial0"));
  // Unregistering succeeds only once, and afterwards the synthesized parent path is gone as well.
  EXPECT_TRUE(UnregisterSynthesizedKey(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM"));
  EXPECT_FALSE(UnregisterSynthesizedKey(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM"));
  EXPECT_FALSE(reg.KeyExists(u"\\HARDWARE"));
}

TEST_F(RegistryTest, TRegistryTypedValuesAndErrors) {
  {
    TRegistry reg;
    // A leading backslash makes the path absolute and CurrentPath keeps it without that backslash;
    // a path without one, like "Window", is taken relative to the open key.
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\RyxVORiraUpdate", true));
    EXPECT_EQ(reg.CurrentPath(), u"Software\\RyxVORiraUpdate");
    reg.WriteString(u"comPort", u"COM7");
    reg.WriteInteger(u"Count", -5);
    reg.WriteBool(u"Flag", true);
    const Byte blob[3] = {0, 1, 2};
    reg.WriteBinaryData(u"Blob", blob, 3);
    reg.WriteExpandString(u"Path", u"%TEMP%");
    ASSERT_TRUE(reg.OpenKey(u"Window", true));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), u"Software\\RyxVORiraUpdate\\Window");
    reg.WriteString(u"Top", u"100");
  }
  ReloadFromDisk();
  TRegistry reg;
  // OpenKeyReadOnly does not create a missing key, and it opens with KEY_READ only.
  EXPECT_FALSE(reg.OpenKeyReadOnly(u"\\Software\\Nothing"));
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\RyxVORiraUpdate"));
  EXPECT_EQ(reg.Access(), KEY_READ);
  EXPECT_EQ(reg.ReadString(u"COMPORT"), u"COM7");
  EXPECT_EQ(reg.ReadString(u"Path"), u"%TEMP%");
  EXPECT_EQ(reg.ReadString(u"absent"), u"");
  EXPECT_EQ(reg.ReadInteger(u"Count"), -5);
  EXPECT_TRUE(reg.ReadBool(u"Flag"));
  Byte buf[8] = {};
  // ReadBinaryData returns the byte count, 3, when the buffer is large enough; a 2-byte buffer
  // raises an error below.
  EXPECT_EQ(reg.ReadBinaryData(u"Blob", buf, sizeof buf), 3);
  EXPECT_EQ(buf[2], 2);
  // WriteInteger stores rdInteger and WriteExpandString rdExpandString; a missing value has size
  // -1.
  EXPECT_EQ(reg.GetDataType(u"Count"), rdInteger);
  EXPECT_EQ(reg.GetDataType(u"Path"), rdExpandString);
  EXPECT_EQ(reg.GetDataSize(u"absent"), -1);
  EXPECT_TRUE(reg.KeyExists(u"Window"));
  EXPECT_TRUE(reg.HasSubKeys());
  std::vector<String> names;
  reg.GetValueNames(names);
  // Value names come back in write order with their written spelling.
  EXPECT_EQ(names, (std::vector<String>{u"comPort", u"Count", u"Flag", u"Blob", u"Path"}));
  reg.GetKeyNames(names);
  EXPECT_EQ(names, (std::vector<String>{u"Window"}));

  struct Raise {
    std::function<void()> Call;
    const char16_t* Message;
  };
  // Each call must throw ERegistryException with exactly this message: a wrong type, a missing
  // value, a buffer smaller than the data, and a write through a read-only key.
  const Raise raises[] = {
      {[&] { reg.ReadString(u"Count"); }, u"Invalid data type for 'Count'"},
      {[&] { reg.ReadInteger(u"comPort"); }, u"Invalid data type for 'comPort'"},
      {[&] { reg.ReadInteger(u"absent"); }, u"Failed to get data for 'absent'"},
      {[&] { reg.ReadBinaryData(u"Blob", buf, 2); }, u"Invalid data type for 'Blob'"},
      {[&] { reg.WriteString(u"x", u"y"); }, u"Failed to set data for 'x'"},  // opened read-only
  };
  for (const auto& r : raises) {
    try {
      r.Call();
      // Reached only when Call returned without throwing.
      ADD_FAILURE() << "no exception for " << StringToUtf8(r.Message);
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), r.Message);
    }
  }

  TRegistry writer;
  // DeleteKey removes the key together with its sub-key Window; a second delete then fails.
  EXPECT_TRUE(writer.DeleteKey(u"\\Software\\RyxVORiraUpdate"));  // with its sub-key
  EXPECT_FALSE(writer.KeyExists(u"\\Software\\RyxVORiraUpdate"));
  EXPECT_FALSE(writer.DeleteKey(u"\\Software\\RyxVORiraUpdate"));
}

TEST_F(RegistryTest, ChangeNotificationFiresOnceAndOnClose) {
  HKEY watched = Create(u"Software\\Office\\16.0\\Common");
  int fired = 0;
  // Watches the subtree for value changes only, so creating the Theme sub-key below does not fire.
  ASSERT_EQ(RegNotifyChangeKeyValue(watched, true, REG_NOTIFY_CHANGE_LAST_SET, [&] { ++fired; }, true), kOk);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Office\\16.0\\Common\\Theme", true));  // a name change: filtered out
  EXPECT_EQ(fired, 0);
  // The first value write in the watched subtree fires the callback once.
  reg.WriteInteger(u"UI Theme", 4);
  EXPECT_EQ(fired, 1);
  reg.WriteInteger(u"UI Theme", 5);
  EXPECT_EQ(fired, 1);  // one-shot until armed again
  // Re-armed with the subtree not watched, so the next write, made in Theme, is not reported.
  ASSERT_EQ(RegNotifyChangeKeyValue(watched, false, 0, [&] { ++fired; }, true), kOk);
  reg.WriteInteger(u"UI Theme", 6);  // below the key, but the subtree is not watched
  EXPECT_EQ(fired, 1);
  RegCloseKey(watched);  // closing signals the waiter
  EXPECT_EQ(fired, 2);
}

TEST_F(RegistryTest, RegistryIniFileMapsSectionsToKeys) {
  {
    TRegistryIniFile ini(u"Software\\Ryx\\Layout");
    ini.WriteString(u"Toolbar1", u"Caption", u"Main");
    ini.WriteInteger(u"Toolbar1", u"Left", 12);
    ini.WriteBool(u"Toolbar2", u"Visible", false);
  }
  { TRegistry reg; ASSERT_TRUE(reg.OpenKey(u"\\Software\\Ryx\\Layout\\Toolbar2", false)); reg.WriteInteger(u"Row", 3); }
  ReloadFromDisk();
  // Opened with KEY_READ; section and value names match without case, and a missing section gives
  // the default.
  TRegistryIniFile ini(u"\\Software\\Ryx\\Layout", KEY_READ);
  EXPECT_EQ(ini.ReadString(u"toolbar1", u"caption", u"?"), u"Main");
  EXPECT_EQ(ini.ReadInteger(u"Toolbar1", u"Left", -1), 12);
  EXPECT_FALSE(ini.ReadBool(u"Toolbar2", u"Visible", true));
  EXPECT_EQ(ini.ReadInteger(u"Toolbar2", u"Row", -1), 3);  // a DWORD reads as its number
  // A string value read as an integer gives the default, -1, instead of throwing.
  EXPECT_EQ(ini.ReadInteger(u"Toolbar1", u"Caption", -1), -1);
  EXPECT_EQ(ini.ReadString(u"Nowhere", u"x", u"dflt"), u"dflt");
  EXPECT_TRUE(ini.SectionExists(u"TOOLBAR2"));
  EXPECT_TRUE(ini.ValueExists(u"Toolbar2", u"row"));
  EXPECT_FALSE(ini.ValueExists(u"Toolbar2", u"Column"));
  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), u"Toolbar1");
  // ReadSectionValues gives name=value lines in write order, with the false bool written as 0.
  ini.ReadSectionValues(u"Toolbar2", &list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), u"Visible=0");
  EXPECT_EQ(list.Strings(1), u"Row=3");
  EXPECT_THROW(ini.WriteString(u"x", u"y", u"z"), ERegistryException);  // opened read-only: refused, not lost silently

  TRegistryIniFile writer(u"Software\\Ryx\\Layout");
  // DeleteKey here removes one value, while EraseSection removes the whole section key, leaving
  // one section.
  writer.DeleteKey(u"Toolbar1", u"Left");
  EXPECT_FALSE(writer.ValueExists(u"Toolbar1", u"Left"));
  writer.EraseSection(u"Toolbar2");
  writer.ReadSections(&list);
  EXPECT_EQ(list.Count(), 1);
}

// Forks count children that run body and leave through _exit(0), skipping the parent's test
// teardown and exit handlers. The parent waits for each child and requires a normal exit with
// status 0, so a child reports failure through a different exit code.
void RunChildren(int count, const std::function<void(int)>& body) {
  std::vector<pid_t> pids;
  for (int c = 0; c < count; ++c) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      body(c);
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  { TRegistry reg; ASSERT_TRUE(reg.OpenKey(u"\\Software\\Shared", true)); reg.WriteString(u"seed", u"1"); }
  // Two children write 60 distinct names each at the same time; a count of 1 plus 120 after the
  // reload shows neither process's save overwrote the other's.
  constexpr int kPerProcess = 60;
  RunChildren(2, [](int c) {
    TRegistry reg;
    // Exit code 2 marks a failed open, which RunChildren reports as a nonzero status.
    if (!reg.OpenKey(u"\\Software\\Shared", true)) _exit(2);
    for (int i = 0; i < kPerProcess; ++i) {
      reg.WriteInteger(u"p" + Utf8ToString(std::to_string(c)) + u"_" + Utf8ToString(std::to_string(i)), i);
    }
  });
  ReloadFromDisk();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Shared"));
  std::vector<String> names;
  reg.GetValueNames(names);
  EXPECT_EQ(names.size(), 1u + 2 * kPerProcess);
  EXPECT_EQ(reg.ReadInteger(u"p1_59"), 59);
  EXPECT_EQ(reg.ReadString(u"seed"), u"1");
}

TEST_F(RegistryTest, AWriterKilledBeforeReplacingLeavesTheOldFile) {
  { TRegistry reg; ASSERT_TRUE(reg.OpenKey(u"\\Software\\Atomic", true)); reg.WriteString(u"v", u"old"); }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The hook kills the child with SIGKILL just before its new file would replace the hive.
    SetRegistryBeforeReplaceHook([] { raise(SIGKILL); });
    TRegistry reg;
    if (reg.OpenKey(u"\\Software\\Atomic", false)) reg.WriteString(u"v", u"new");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));  // died with the new file written but not in place

  ReloadFromDisk();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Atomic", false));
  // The reload still reads "old", so the file the child wrote but never put in place was not used.
  EXPECT_EQ(reg.ReadString(u"v"), u"old");
  reg.WriteString(u"v", u"after");  // the dead writer's lock is gone
  ReloadFromDisk();
  EXPECT_EQ(reg.ReadString(u"v"), u"after");
}

// Several values set together replace the store file once, and a set that
// fails (a value too large, or a file that cannot be put in place) leaves
// every one of them as it was, in memory and on disk.
TEST_F(RegistryTest, SeveralValuesGoInOneWriteAllOrNone) {
  // The hook counts how often a new hive file is about to replace the old one, once per saved
  // write.
  const std::string hive = StringToUtf8(RegistryHiveFileName());
  int writes = 0;
  SetRegistryBeforeReplaceHook([&] { ++writes; });
  struct TClearHook {  // also when an assertion ends the test early
    ~TClearHook() { SetRegistryBeforeReplaceHook(nullptr); }
  } clearHook;
  HKEY k = Create(u"Software\\Ryx\\Place");
  ASSERT_EQ(RegSetValueEx(k, u"WIDTH", 0, REG_SZ, Utf16(u"1").data(), 4), kOk);  // the stored spelling is kept
  int fired = 0;
  ASSERT_EQ(RegNotifyChangeKeyValue(k, false, 0, [&] { ++fired; }, true), kOk);
  // Counting restarts here so only the grouped set is measured.
  writes = 0;
  // Three values set in one call are saved with one file write and one notification. "Width"
  // updates the existing "WIDTH", which stays first in enumeration.
  ASSERT_EQ(RegSetValues(k, {RegStringValue(u"maximized", u"0"), RegStringValue(u"Width", u"640"),
                             RegStringValue(u"Height", u"480")}),
            kOk);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(fired, 1);
  ReloadFromDisk();
  String name;
  ASSERT_EQ(RegEnumValue(k, 0, &name, nullptr, nullptr, nullptr, nullptr), kOk);
  EXPECT_EQ(name, u"WIDTH");
  EXPECT_EQ(Query(k, u"Width").Data, Utf16(u"640"));
  EXPECT_EQ(Query(k, u"maximized").Data, Utf16(u"0"));
  EXPECT_EQ(Query(k, u"Height").Data, Utf16(u"480"));

  auto fileText = [&] {
    std::ifstream in(hive, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = fileText();
  struct TCase {
    const char* What;
    std::function<void()> BeforeReplace;
    LSTATUS Status;
    int Writes;
  };
  const std::string moved = hive + ".away";
  // The first case fails before anything is written, since a value of 1 MiB plus one byte is over
  // the limit, so there are no writes. The second case reaches the write, and then the hook puts a
  // non-empty folder at the hive path, so the replacement fails with ERROR_CANTWRITE.
  const std::vector<TCase> failing = {
      {"a value above the size limit", nullptr, static_cast<LSTATUS>(ERROR_INVALID_PARAMETER), 0},
      // A folder in the file's place at the last moment: the rename fails.
      {"a file that cannot be put in place",
       [&] {
         ASSERT_EQ(std::rename(hive.c_str(), moved.c_str()), 0);
         ASSERT_EQ(::mkdir(hive.c_str(), 0700), 0);
         std::ofstream(hive + "/in-the-way") << "x";
       },
       static_cast<LSTATUS>(ERROR_CANTWRITE), 1},
  };
  for (const TCase& c : failing) {
    SCOPED_TRACE(c.What);
    writes = 0;
    SetRegistryBeforeReplaceHook([&] {
      ++writes;
      if (c.BeforeReplace) c.BeforeReplace();
    });
    std::vector<TRegValue> values = {RegStringValue(u"Width", u"800"), RegStringValue(u"Top", u"5")};
    // Only the first case adds the oversized value, so in the second the failure can come only
    // from the replacement.
    if (!c.BeforeReplace) values.push_back(TRegValue{u"Big", REG_BINARY, std::vector<Byte>((1u << 20) + 1)});
    EXPECT_EQ(RegSetValues(k, values), c.Status);
    EXPECT_EQ(writes, c.Writes);
    // The folder is removed and the saved file renamed back before comparing, so fileText reads
    // the real hive again.
    if (c.BeforeReplace) {  // the old file back where it was
      std::remove((hive + "/in-the-way").c_str());
      ASSERT_EQ(::rmdir(hive.c_str()), 0);
      ASSERT_EQ(std::rename(moved.c_str(), hive.c_str()), 0);
    }
    // The file bytes and the in-memory values must both match the state before the call: Width
    // stays 640 and Top stays absent.
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(Query(k, u"Width").Data, Utf16(u"640"));
    EXPECT_EQ(Query(k, u"Top").Status, static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
  }
  RegCloseKey(k);
}

TEST_F(RegistryTest, DamagedHiveFilesReadWithoutHarm) {
  const std::string file = StringToUtf8(RegistryHiveFileName());
  // A key path of 5001 nested components.
  std::string deep = "RYXREG 1\nK ";
  for (int i = 0; i < 5000; ++i) deep += "a\\";
  deep += "a\n";
  std::string noise(4096, '\0');
  // Fills 4096 bytes with a fixed, varied pattern that is no hive at all.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
  // One well-formed key and value that each variant builds on.
  const std::string good = "K Software\\Good\nV 1 ok 4f000000\n";
  // The variants are malformed values and keys after a good pair, a 100000-character value name, a
  // very deep path, noise, a wrong first line, and the good pair cut short inside its last line.
  const std::string files[] = {
      "RYXREG 1\n" + good + "V 1 bad 4f0\nV 99999999999 x 00\nV 1 %zz 00\nV 1 y zz\nK \\\\\\\nV 1 z 00\nV\nK\n",
      "RYXREG 1\n" + good + "V 4 " + std::string(100000, 'n') + " 01020304",
      deep + good,
      noise,
      "not a hive\n" + good,
      "RYXREG 1\n" + good.substr(0, good.size() - 5),
  };
  for (const auto& content : files) {
    {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    }
    ReloadFromDisk();
    HKEY k = nullptr;
    // Reading is tried only if the key survived; any result is accepted as long as nothing
    // crashes.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Good", 0, KEY_READ, &k) == kOk) {
      Query(k, u"ok");
      String name;
      for (DWORD i = 0; RegEnumValue(k, i, &name, nullptr, nullptr, nullptr, nullptr) == kOk; ++i) {
      }
      RegCloseKey(k);
    }
    // The store stays writable after reading anything.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\After", true));
    reg.WriteString(u"w", u"1");
  }
  // The lines that parse survive the damaged ones around them.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << files[0]; }
  ReloadFromDisk();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Good"));
  EXPECT_EQ(reg.ReadString(u"ok"), u"O");
  std::vector<String> names;
  reg.GetValueNames(names);
  EXPECT_EQ(names, (std::vector<String>{u"ok"}));
}

}  // namespace
