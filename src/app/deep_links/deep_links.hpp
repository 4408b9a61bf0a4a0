#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/url/url.hpp"
#include "shell/app_handle.hpp"

namespace ostrel::app {

// The application event by which later starts hand deep links to the running instance.
inline constexpr std::string_view DEEP_LINK_EVENT = "deep-link://new-url";

// The second-instance guard's callback in the running instance. Handing over a later start
// comes with the second-start work; until then there is nothing to do.
void on_second_instance(const shell::AppHandle& app, std::vector<std::string> args,
                        std::string working_directory);

// The listener of "deep-link://new-url"; its payload is a JSON array of URL texts.
void on_deep_link_event(const shell::AppHandle& app, const std::string& payload);

// Applies a link of the program's scheme to the main window.
void open_deep_link(const shell::AppHandle& app, const base::Url& link);

}  // namespace ostrel::app
