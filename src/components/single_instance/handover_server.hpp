#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tl/expected.hpp>

#include "base/process/unique_fd.hpp"
#include "components/single_instance/handover_message.hpp"

namespace ostrel::components::single_instance {

// A sender gets this long to deliver its whole message.
inline constexpr std::chrono::milliseconds HANDOVER_RECEIVE_LIMIT{10000};

// The running instance's end of the hand-over: listens on the socket and reads messages on a
// thread of its own, so a slow, silent or hostile peer never holds the main loop. Only
// processes of this user are heard.
class HandoverServer {
 public:
  // Called on the server's thread for each well-formed message of a known kind.
  using Receiver = std::function<void(SecondStart start)>;

  // Replaces a socket file left behind by an instance that ended without removing it; the
  // caller must hold the instance lock.
  static tl::expected<std::unique_ptr<HandoverServer>, std::string> start(
      const std::filesystem::path& socket_file, Receiver receiver);

  // Stops the thread and removes the socket file.
  ~HandoverServer();
  HandoverServer(const HandoverServer&) = delete;
  HandoverServer& operator=(const HandoverServer&) = delete;

 private:
  HandoverServer(std::filesystem::path socket_file, base::UniqueFd listener, base::UniqueFd stop,
                 Receiver receiver);
  void serve() noexcept;

  std::filesystem::path socket_file_;
  base::UniqueFd listener_;
  base::UniqueFd stop_;
  Receiver receiver_;
  std::thread thread_;
};

}  // namespace ostrel::components::single_instance
