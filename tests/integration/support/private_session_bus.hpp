/*
 * Runs a private dbus-daemon from a config written into a scratch folder. It reads the bus address
 * the daemon prints, and kills and reaps the daemon on failure or destruction.
 */
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include "base/process/child_process.hpp"
#include "integration/support/child_output.hpp"
#include "support/scratch_folder.hpp"

namespace ostrel::testing {

// A D-Bus session bus of the test's own, with no service files: a name nobody owns is
// refused at once instead of starting the desktop's daemons. Stopped when it goes.
class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    // The bus listens on a socket in the scratch folder and lets any client send to, eavesdrop on,
    // or own any name.
    write_file(folder_ / "bus.conf",
               "<busconfig><type>session</type><listen>unix:dir=" + folder_.path().string() +
                   "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>");
    auto daemon = base::ChildProcess::spawn(
        {"/usr/bin/dbus-daemon",
         {"--config-file=" + (folder_ / "bus.conf").string(), "--nofork", "--print-address=1"},
         {},
         {}});
    if (!daemon) throw std::runtime_error("dbus-daemon did not start: " + daemon.error());
    daemon_.emplace(std::move(*daemon));
    ChildOutput output(daemon_->take_stdout());
    // --print-address=1 makes the daemon write its address as a line on stdout. next_line throws
    // after 20 silent seconds, and an early end of output leaves the address empty.
    address_ = output.next_line(std::chrono::seconds(20)).value_or("");
    if (address_.empty()) {
      stop();
      throw std::runtime_error("dbus-daemon gave no address");
    }
  }

  ~PrivateSessionBus() { stop(); }

  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  void stop() {
    (void)daemon_->kill();
    (void)daemon_->wait();
  }

  ScratchFolder folder_;
  std::optional<base::ChildProcess> daemon_;
  std::string address_;
};

}  // namespace ostrel::testing
