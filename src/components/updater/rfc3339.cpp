/*
 * Checks RFC 3339 date-times by recursive descent. Each helper consumes its part from the front of
 * a string_view passed by reference and returns false at the first mismatch. is_rfc3339_date_time
 * succeeds only when every part parses in order and nothing is left over.
 */
#include "components/updater/rfc3339.hpp"

#include <optional>

namespace ostrel::components::updater {
namespace {

// Reads exactly `digits` decimal digits.
std::optional<int> number(std::string_view& text, std::size_t digits) {
  // The prefix is removed only after all digits are read, so a failure leaves text untouched. The
  // fraction loop in full_time relies on this to stop at the first non-digit.
  if (text.size() < digits) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  text.remove_prefix(digits);
  return value;
}

bool separator(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // full_date has already checked that month is 1 to 12, so the index is in range. 1900-02-29 is
  // rejected because 1900 divides by 100 but not 400, and 2000-02-29 is accepted.
  return month == 2 && is_leap_year(year) ? 29 : DAYS[month - 1];
}

bool full_date(std::string_view& text) {
  const auto year = number(text, 4);
  if (!year || !separator(text, '-')) return false;
  const auto month = number(text, 2);
  if (!month || *month < 1 || *month > 12 || !separator(text, '-')) return false;
  const auto day = number(text, 2);
  return day && *day >= 1 && *day <= days_in_month(*year, *month);
}

bool hours_minutes(std::string_view& text) {
  const auto hour = number(text, 2);
  if (!hour || *hour > 23 || !separator(text, ':')) return false;
  const auto minute = number(text, 2);
  return minute && *minute <= 59;
}

bool full_time(std::string_view& text) {
  if (!hours_minutes(text) || !separator(text, ':')) return false;
  const auto second = number(text, 2);
  // 60 is allowed for a leap second on any date and at any time.
  if (!second || *second > 60) return false;
  if (separator(text, '.')) {
    if (!number(text, 1)) return false;
    while (number(text, 1)) {
    }
  }
  // The offset reuses hours_minutes, so it may go up to +23:59 or -23:59.
  if (separator(text, 'Z') || separator(text, 'z')) return true;
  if (!separator(text, '+') && !separator(text, '-')) return false;
  return hours_minutes(text);
}

}  // namespace

bool is_rfc3339_date_time(std::string_view text) {
  if (!full_date(text)) return false;
  if (!separator(text, 'T') && !separator(text, 't')) return false;
  return full_time(text) && text.empty();
}

}  // namespace ostrel::components::updater
