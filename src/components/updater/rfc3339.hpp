#pragma once

#include <string_view>

namespace ostrel::components::updater {

// An RFC 3339 date-time: "2024-02-29T13:05:59.25+01:00"; "T" and "Z" in either case, a
// leap second allowed, dates checked against the calendar.
bool is_rfc3339_date_time(std::string_view text);

}  // namespace ostrel::components::updater
