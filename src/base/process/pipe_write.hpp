#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/process/unique_fd.hpp"

namespace ostrel::base {

// Writes all of `data` to a pipe unless `limit` passes first, so a reader that stops reading
// cannot hold the writer for ever. Switches the descriptor to non-blocking mode. Errors are
// system error texts, or "write timed out after {} ms" when the limit passed; part of the
// data may have been written then.
tl::expected<void, std::string> write_all_within(const UniqueFd& fd, std::string_view data,
                                                 std::chrono::milliseconds limit);

// Writes all of `data` to a pipe for as long as the reader keeps taking it: fails once no byte
// has been accepted for `stall_limit`, or soon after a stop is requested. Switches the
// descriptor to non-blocking mode. Errors are system error texts, "write timed out after {}
// ms" after a stall, or "write stopped"; part of the data may have been written then.
tl::expected<void, std::string> write_all_while_read(const UniqueFd& fd, std::string_view data,
                                                     std::chrono::milliseconds stall_limit,
                                                     std::stop_token stop);

}  // namespace ostrel::base
