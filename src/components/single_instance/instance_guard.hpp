#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "components/single_instance/handover_client.hpp"
#include "components/single_instance/handover_server.hpp"
#include "components/single_instance/instance_lock.hpp"

namespace ostrel::components::single_instance {

// What the first instance holds for as long as it runs: the lock, and the socket later starts
// hand over to. The socket goes before the lock.
class FirstInstance {
 public:
  FirstInstance(InstanceLock lock, std::unique_ptr<HandoverServer> server)
      : lock_(std::move(lock)), server_(std::move(server)) {}

 private:
  InstanceLock lock_;
  std::unique_ptr<HandoverServer> server_;
};

// The process's working directory, empty when it cannot be determined.
std::string current_working_directory();

// Decides whether this process is the first instance. First: the returned value holds the lock
// and hears later starts through `receiver`. Later: hands `this_start` over to the running
// instance and returns no value; a hand-over that fails is logged and the start is lost.
// Errors (no lock, no socket) leave the caller free to run unguarded.
tl::expected<std::optional<FirstInstance>, std::string> claim_instance(
    const InstancePaths& paths, const SecondStart& this_start, HandoverServer::Receiver receiver,
    const HandoverTiming& timing = {});

}  // namespace ostrel::components::single_instance
