#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::testing {

// A program found on PATH, running beside the test with its standard output and error in a
// file; ended with SIGTERM (then SIGKILL) and reaped when the object goes.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool running() const;

 private:
  pid_t pid_ = -1;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int free_tcp_port();

// Waits up to ten seconds for something to listen on the port of 127.0.0.1.
bool wait_for_port(int port);

// Waits up to ten seconds for the file to exist.
bool wait_for_file(const std::filesystem::path& path);

}  // namespace ostrel::testing
