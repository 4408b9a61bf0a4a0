// A whole companion output stream through the stdout reader, with calls waiting on it and on
// a newer process: whatever the stream holds, every call is settled at most once, none is
// left waiting on output that has ended, and every event the sink gets can be written out.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/agent_bridge/bridge_session.hpp"
#include "app/agent_bridge/pending_calls.hpp"
#include "base/json/json.hpp"
#include "support/fuzz_support.hpp"

namespace {

using ostrel::app::BridgeReply;
using ostrel::app::PendingCalls;
using ostrel::app::ReplySlot;
using ostrel::base::Json;
using ostrel::fuzz::require;

constexpr std::uint64_t READER_STAMP = 1;
constexpr std::uint64_t NEWER_STAMP = 2;
// Ids 1 to 4 went to the reader's process, 5 to 8 to the newer one.
constexpr std::uint64_t CALLS = 8;
constexpr std::uint64_t CALLS_PER_PROCESS = 4;

struct Outcomes {
  std::array<int, CALLS + 1> settled{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says whether a newer process was started before this output ended.
  const bool newer_started = (data[0] & 1U) != 0;
  const bool emit_fails = (data[0] & 2U) != 0;
  const std::string_view stream = ostrel::fuzz::as_text(data + 1, size - 1);

  auto pending = std::make_shared<PendingCalls>();
  auto generation = std::make_shared<std::atomic<std::uint64_t>>(READER_STAMP);
  pending->open_output(READER_STAMP);
  pending->open_output(NEWER_STAMP);
  auto outcomes = std::make_shared<Outcomes>();
  for (std::uint64_t id = 1; id <= CALLS; ++id) {
    const std::uint64_t stamp = id <= CALLS_PER_PROCESS ? READER_STAMP : NEWER_STAMP;
    auto registration = pending->insert(
        id, stamp, ReplySlot([outcomes, id](const BridgeReply&) { ++outcomes->settled[id]; }));
    require(registration.registered && !registration.left_over, "a call could not wait");
  }
  if (newer_started) generation->store(NEWER_STAMP);

  ostrel::app::BridgeReaderContext context{
      [emit_fails](std::string_view name, const Json& payload) -> tl::expected<void, std::string> {
        require(name == ostrel::app::BRIDGE_EVENT, "an event went out under another name");
        // Forwarding must be able to write whatever value arrived.
        (void)ostrel::base::write_json(payload);
        if (emit_fails) return tl::unexpected(std::string("no page"));
        return {};
      },
      pending, generation, ostrel::fuzz::pipe_holding(stream), READER_STAMP, nullptr};
  if (!context.output) return 0;
  ostrel::app::read_bridge_stdout(std::move(context));

  require(!pending->output_open(READER_STAMP), "the ended output still counts as read");
  for (std::uint64_t id = 1; id <= CALLS; ++id) {
    const int settled = outcomes->settled[id];
    require(settled <= 1, "a call was settled twice");
    // Taking a waiting call out settles it, so the count was read first.
    const bool waiting = pending->take(id).has_value();
    if (id <= CALLS_PER_PROCESS || !newer_started) {
      require(!waiting && settled == 1, "a call was left waiting on ended output");
    } else {
      require(waiting != (settled == 1), "a newer call is neither waiting nor settled, or both");
    }
  }
  return 0;
}
