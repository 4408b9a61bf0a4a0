#include "base/process/system_error.hpp"

#include <fmt/format.h>

#include <array>
#include <cstring>

namespace ostrel::base {

std::string system_error_text(int error_number) {
  std::array<char, 256> buffer{};
  // The GNU strerror_r may return a static string instead of filling the buffer.
  const char* message = ::strerror_r(error_number, buffer.data(), buffer.size());
  std::string text = message;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ||
                           text.back() == '\t')) {
    text.pop_back();
  }
  return fmt::format("{} (os error {})", text, error_number);
}

}  // namespace ostrel::base
