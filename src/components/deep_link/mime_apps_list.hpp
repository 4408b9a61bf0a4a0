#pragma once

#include <string>
#include <string_view>

namespace ostrel::components::deep_link {

// The text of a mimeapps.list with `desktop_id` as the default application of `mime_type`:
// the key's line in [Default Applications] replaced (later duplicates dropped), or added at the
// end of that group, which is added when missing. Every other line stays as it was.
std::string with_default_application(std::string_view list, std::string_view mime_type,
                                     std::string_view desktop_id);

}  // namespace ostrel::components::deep_link
