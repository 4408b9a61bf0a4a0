#pragma once

#include <sys/types.h>

#include <tl/expected.hpp>

namespace ostrel::base {

// A child to start, fully prepared: nothing is allocated between fork and exec.
struct PreparedSpawn {
  const char* program;
  char* const* argv;
  char* const* envp;
  // Become the child's standard input, output and error; all above 2 and close-on-exec.
  int input;
  int output;
  int error_output;
  // Null: this process's working directory.
  const char* working_directory;
};

// Starts the child with SIGKILL as its parent-death signal. The kernel sends that signal when
// the thread that forked ends, so every such child is forked by one thread that lives as long
// as the process. Errors are errno values, from the child's failed chdir or exec included.
tl::expected<pid_t, int> spawn_ending_with_this_process(const PreparedSpawn& spawn);

}  // namespace ostrel::base
