#pragma once

#include <string>
#include <tl/expected.hpp>

namespace ostrel::shell {

// The outcome of a shell request; the error is a display text.
template <typename T>
using Result = tl::expected<T, std::string>;

}  // namespace ostrel::shell
