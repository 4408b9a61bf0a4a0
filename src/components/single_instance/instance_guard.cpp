/*
 * Decides at start-up between the two roles. The process that gets the instance lock starts the
 * hand-over server, and any other encodes its start and sends it to the running instance.
 */
#include "components/single_instance/instance_guard.hpp"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/log/log.hpp"
#include "components/single_instance/log_target.hpp"

namespace ostrel::components::single_instance {
namespace {

constexpr std::string_view NOT_FOUND_WARNING =
    "could not find the running instance, the start's arguments are lost: {}";
constexpr std::string_view NOT_DELIVERED_WARNING =
    "could not hand the start's arguments to the running instance: {}";

}  // namespace

// Starts with 4096 bytes and doubles while getcwd reports ERANGE; any other failure gives the
// empty string.
std::string current_working_directory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

tl::expected<std::optional<FirstInstance>, std::string> claim_instance(
    const InstancePaths& paths, const SecondStart& this_start, HandoverServer::Receiver receiver,
    const HandoverTiming& timing) {
  auto lock = InstanceLock::try_acquire(paths.lock_file);
  if (!lock) return tl::unexpected(lock.error());
  // The server starts only once the lock is held, as HandoverServer::start requires; if it fails,
  // the lock is released when the result goes out of scope on return.
  if (*lock) {
    auto server = HandoverServer::start(paths.socket_file, std::move(receiver));
    if (!server) return tl::unexpected(server.error());
    return FirstInstance(std::move(**lock), std::move(*server));
  }

  const std::string payload =
      encode_handover_payload(this_start.working_directory, this_start.arguments);
  if (auto sent = hand_over(paths.socket_file, KIND_ARGUMENTS, payload, timing); !sent) {
    if (sent.error().failure == HandoverFailure::not_found) {
      OSTREL_LOG_WARN(LOG_TARGET, NOT_FOUND_WARNING, sent.error().detail);
    } else {
      OSTREL_LOG_WARN(LOG_TARGET, NOT_DELIVERED_WARNING, sent.error().detail);
    }
  }
  // Empty whether or not the hand-over got through, so the caller ends this process.
  return std::optional<FirstInstance>{};
}

}  // namespace ostrel::components::single_instance
