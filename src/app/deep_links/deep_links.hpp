#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/url/url.hpp"
#include "components/deep_link/deep_link_state.hpp"
#include "shell/app_handle.hpp"

namespace ostrel::app {

// The application event by which the deep-link layer reports a link of a later start.
inline constexpr std::string_view DEEP_LINK_EVENT = components::deep_link::NEW_URL_EVENT;

inline constexpr std::string_view OPEN_DEEP_LINK_FAILED = "could not open deep link {}: {}";

// Puts the link's query and fragment onto the hosted root and shows it in the main window:
// navigates only when the link has a query or a fragment (an empty one counts), and brings
// the main window to the front in any case. Its host and path play no part.
void open_deep_link(const shell::AppHandle& app, const base::Url& link);

// The listener of DEEP_LINK_EVENT: a JSON array of absolute URL texts, of which the first is
// opened; any other payload is ignored.
void on_deep_link_event(const shell::AppHandle& app, const std::string& payload);

// The second-instance guard's callback: the later start's arguments go through the deep-link
// layer's command-line rule, and the main window comes to the front. The working directory is
// not used.
void on_second_instance(const shell::AppHandle& app, std::vector<std::string> args,
                        std::string working_directory);

}  // namespace ostrel::app
