/*
 * Provides the opener component. initialise stores a SystemOpener wired to the GIO launcher in the
 * managed state, and page_scripts contributes the link-click script, so qualifying page clicks
 * reach the opener's open_url command.
 */
#include "components/opener/opener_component.hpp"

#include "components/opener/link_click_script.hpp"
#include "components/opener/linux/default_handler.hpp"
#include "components/opener/system_opener.hpp"
#include "shell/app_handle.hpp"

namespace ostrel::components::opener {
namespace {

constexpr std::string_view COMPONENT_NAME = "opener";

}  // namespace

std::string_view OpenerComponent::name() const { return COMPONENT_NAME; }

shell::Result<shell::InitOutcome> OpenerComponent::initialise(shell::AppHandle& app) {
  app.manage(SystemOpener(launch_default_handler));
  return shell::InitOutcome::proceed;
}

std::vector<std::string> OpenerComponent::page_scripts() const {
  return {std::string(LINK_CLICK_PAGE_SCRIPT)};
}

}  // namespace ostrel::components::opener
