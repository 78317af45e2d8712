/*
 * Points the home and XDG variables at a fresh folder for the object's lifetime. The constructor
 * records every variable it will change, creates the folder and its subfolders, and then sets the
 * variables. The destructor puts back each recorded value and deletes the folder.
 */
#include "platform/testing/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

const char* const kVariables[] = {"HOME",           "XDG_CONFIG_HOME",   "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                  "XDG_DATA_DIRS",  "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR", "TMPDIR",
                                  "XDG_RUNTIME_DIR", "XDG_STATE_HOME"};

}  // namespace

TTempHome::TTempHome() {
  for (const char* name : kVariables) {
    const char* v = std::getenv(name);
    FSaved[name] = v != nullptr ? std::optional<std::string>(v) : std::nullopt;
  }
  const char* tmp = std::getenv("TMPDIR");
  // Only an absolute TMPDIR is used as the base; a relative or unset one falls back to /tmp.
  std::string base = (tmp != nullptr && *tmp == '/') ? tmp : "/tmp";
  std::string templ = base + "/ryx-home-XXXXXX";
  // mkdtemp replaces the X's in place and creates the folder with owner-only access; on failure it
  // throws before any variable has been changed.
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("cannot create a temporary home folder");
  FPath = templ;
  const std::string dirs[] = {"/.config", "/.local/share", "/.local/state", "/.cache", "/Documents", "/Desktop",
                              "/tmp", "/share"};
  for (const auto& d : dirs) std::filesystem::create_directories(FPath + d);
  setenv("HOME", FPath.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (FPath + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (FPath + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (FPath + "/.cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (FPath + "/.local/state").c_str(), 1);
  setenv("XDG_DATA_DIRS", (FPath + "/share").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (FPath + "/Documents").c_str(), 1);
  setenv("XDG_DESKTOP_DIR", (FPath + "/Desktop").c_str(), 1);
  setenv("TMPDIR", (FPath + "/tmp").c_str(), 1);
  // The per-user runtime folder (locks, sockets) is private to its user.
  std::filesystem::create_directory(FPath + "/run");
  std::filesystem::permissions(FPath + "/run", std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (FPath + "/run").c_str(), 1);
}

TTempHome::~TTempHome() {
  for (const auto& [name, value] : FSaved) {
    // A recorded nullopt means the variable was unset before, so it is removed rather than set to
    // an empty value.
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}
