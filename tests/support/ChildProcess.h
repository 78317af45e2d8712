#pragma once
// Starting a program from a test and waiting for it (header only).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

// Runs Args (Args[0] the program's path) and waits for it: in Folder (this
// process's own when empty), with this process's environment and the
// variables of Env set over it, its standard output and error both into
// OutFile. Answers the wait status, -1 when it could not start.
inline int RunAndWait(const std::vector<std::string>& Args, const std::filesystem::path& Folder,
                      const std::map<std::string, std::string>& Env, const std::filesystem::path& OutFile) {
  if (Args.empty()) return -1;
  std::vector<std::string> all = Args;
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string line = *e;
    if (!Env.contains(line.substr(0, line.find('=')))) envs.push_back(line);
  }
  for (const auto& [name, value] : Env) envs.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!Folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, Folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

}  // namespace test_support
