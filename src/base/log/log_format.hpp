#pragma once

#include <fmt/core.h>

#include <concepts>
#include <cstddef>
#include <string_view>

namespace ostrel::base::log {

// How many arguments a format text takes: its automatic fields ("{}", also those nested in a
// field's width or precision) or, when numbered, one more than its highest number. Malformed
// texts are left to fmt's own check.
consteval std::size_t arguments_taken(std::string_view text) {
  std::size_t automatic = 0;
  std::size_t numbered = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') {
      ++i;  // "}}"
      continue;
    }
    if (text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    for (int depth = 0; i < text.size(); ++i) {
      if (text[i] == '}' && --depth == 0) break;
      if (text[i] != '{') continue;
      ++depth;
      std::size_t number = 0;
      bool has_number = false;
      for (; i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9'; ++i) {
        number = number * 10 + static_cast<std::size_t>(text[i + 1] - '0');
        has_number = true;
      }
      if (has_number) {
        numbered = number + 1 > numbered ? number + 1 : numbered;
      } else {
        ++automatic;
      }
    }
  }
  return automatic > 0 ? automatic : numbered;
}

// Never defined: calling it while the program is built stops the build with its name.
void format_text_and_arguments_differ_in_number();

// A log record's format, checked when the program is built: fmt checks each field against its
// argument, and this also refuses arguments that no field shows, which fmt lets pass.
template <typename... Args>
class LogFormat {
 public:
  // Implicit: the text is written where the format goes.
  template <typename Text>
  requires std::convertible_to<const Text&, std::string_view>
  consteval LogFormat(const Text& text) : checked_(text) {
    if (arguments_taken(std::string_view(text)) != sizeof...(Args)) {
      format_text_and_arguments_differ_in_number();
    }
  }

  fmt::format_string<Args...> checked() const { return checked_; }

 private:
  fmt::format_string<Args...> checked_;
};

}  // namespace ostrel::base::log
