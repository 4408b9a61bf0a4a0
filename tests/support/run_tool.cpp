/*
 * Runs external tools for tests through posix_spawnp, with standard input and standard output
 * redirected to /dev/null and standard error inherited. It waits for the tool to finish and
 * reduces the outcome to an exit code.
 */
#include "support/run_tool.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

extern char** environ;

namespace ostrel::testing {
namespace {

constexpr const char* SYSTEM_PYTHON = "/usr/bin/python3";

}  // namespace

int run_tool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // argv points into `arguments`, which must stay alive until the spawn; the first argument is the
  // program name looked up on PATH.
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn returns -1, the same value as an abnormal exit.
  if (started != 0) return -1;

  int status = 0;
  // waitpid is retried until it succeeds, e.g. after an interrupted wait.
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string system_python() {
  // When the fixed path is absent, the bare name is returned so PATH lookup decides.
  return std::filesystem::exists(SYSTEM_PYTHON) ? std::string(SYSTEM_PYTHON) : "python3";
}

}  // namespace ostrel::testing
