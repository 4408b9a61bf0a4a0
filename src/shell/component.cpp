#include "shell/component.hpp"

namespace ostrel::shell {

Result<InitOutcome> Component::initialise(AppHandle& /*app*/) { return InitOutcome::proceed; }

void Component::on_run_event(AppHandle& /*app*/, RunEvent /*event*/) {}

std::vector<std::string> Component::page_scripts() const { return {}; }

bool Component::handle_command(std::string_view /*command*/, Invoke& /*invoke*/) { return false; }

void Component::on_window_created(AppHandle& /*app*/, Window& /*window*/) {}

}  // namespace ostrel::shell
