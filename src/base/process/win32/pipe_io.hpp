#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/win32/unique_handle.hpp"

namespace ostrel::base::win32 {

// Writes all of `data` to a child's standard input (the overlapped end ChildProcess hands out)
// unless `limit` passes first, so a reader that stops reading cannot hold the writer for ever.
// Errors are system error texts, or "write timed out after {} ms" when the limit passed; part
// of the data may have been written then.
tl::expected<void, std::string> write_all_within(const UniqueHandle& pipe, std::string_view data,
                                                 std::chrono::milliseconds limit);

// Blocks until some bytes arrive; 0 means the writer has closed its end.
tl::expected<std::size_t, std::string> read_pipe(const UniqueHandle& pipe, std::span<char> buffer);

}  // namespace ostrel::base::win32
