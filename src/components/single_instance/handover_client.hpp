#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::components::single_instance {

// How patiently a later start looks for the running instance and waits for its answer.
struct HandoverTiming {
  int attempts = 40;
  std::chrono::milliseconds retry_delay{25};
  std::chrono::milliseconds send_limit{10000};
};

enum class HandoverFailure { not_found, not_delivered };

struct HandoverError {
  HandoverFailure failure;
  std::string detail;
};

// A later start's end: finds the running instance's socket, checks that it belongs to this
// user, sends the message and waits for the answer.
tl::expected<void, HandoverError> hand_over(const std::filesystem::path& socket_file,
                                            std::uint32_t kind, std::string_view payload,
                                            const HandoverTiming& timing = {});

}  // namespace ostrel::components::single_instance
