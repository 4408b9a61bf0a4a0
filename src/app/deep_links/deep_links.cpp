#include "app/deep_links/deep_links.hpp"

namespace ostrel::app {

// Deep links are not applied yet: these keep their place in start-up until the deep-link
// work fills them in.
void on_second_instance(const shell::AppHandle& /*app*/, std::vector<std::string> /*args*/,
                        std::string /*working_directory*/) {}

void on_deep_link_event(const shell::AppHandle& /*app*/, const std::string& /*payload*/) {}

void open_deep_link(const shell::AppHandle& /*app*/, const base::Url& /*link*/) {}

}  // namespace ostrel::app
