#include "app/lib/setup.hpp"

#include <string>
#include <utility>

#include "app/deep_links/deep_links.hpp"
#include "app/links/links.hpp"
#include "app/main_window/app_url.hpp"
#include "app/main_window/main_window.hpp"
#include "app/main_window/page_scripts.hpp"
#include "app/updates/update_task.hpp"
#include "components/deep_link/deep_link_component.hpp"
#include "shell/window_builder.hpp"

namespace ostrel::app {
namespace {

shell::Result<void> create_main_window(shell::App& app) {
  const shell::AppHandle navigation_app = app.handle();
  const shell::AppHandle new_window_app = app.handle();

  shell::WindowBuilder builder(std::string(MAIN_WINDOW_LABEL), app_url());
  builder.title(std::string(MAIN_WINDOW_TITLE))
      .inner_size(MAIN_WINDOW_SIZE)
      .min_inner_size(MAIN_WINDOW_MIN_SIZE)
      .decorations(false)
      .shadow(true)
      .user_agent(std::string(DESKTOP_USER_AGENT))
      .devtools(false)
      .drag_and_drop(false)
      .initialization_script(std::string(DESKTOP_MARKER_SCRIPT))
      .initialization_script(std::string(CONTEXT_MENU_SCRIPT))
      .initialization_script(build_link_click_script())
      .on_navigation([navigation_app](const base::Url& url, shell::NavigationSource source) {
        return handle_main_window_navigation(navigation_app, url, source);
      })
      .on_new_window([new_window_app](const base::Url& url, shell::WindowFeatures features,
                                      shell::NavigationSource source) {
        return handle_main_window_new_window(new_window_app, url, std::move(features), source);
      });
  auto window = std::move(builder).build(app.handle());
  if (!window) return tl::unexpected(window.error());
  return {};
}

// A registration writes files and waits for the desktop database tool, and nothing in the
// start waits for its result, so it runs on a worker: the first page load does not wait for it.
void register_schemes(const shell::AppHandle& app,
                      const components::deep_link::DeepLinkState& deep_links) {
  auto schemes = deep_links.schemes();
  if (!schemes) return;
  app.spawn([deep_links, schemes = std::move(*schemes)] {
    // A failed registration stops the others for this start and is not reported.
    for (const std::string& scheme : schemes) {
      if (!deep_links.register_scheme(scheme)) break;
    }
  });
}

void set_up_deep_links(shell::App& app) {
  const auto& deep_links = app.handle().state<components::deep_link::DeepLinkState>();
  register_schemes(app.handle(), deep_links);
  app.handle().listen(std::string(DEEP_LINK_EVENT),
                      [listener_app = app.handle()](const std::string& payload) {
                        on_deep_link_event(listener_app, payload);
                      });
  // Only the first link of the command line counts; a failure to read them is ignored.
  if (const auto links = deep_links.startup_links(); links && !links->empty()) {
    open_deep_link(app.handle(), links->front());
  }
}

}  // namespace

shell::Result<void> setup_app(shell::App& app) {
  if (auto created = create_main_window(app); !created) return created;
  start_update_check(app);
  set_up_deep_links(app);
  return {};
}

}  // namespace ostrel::app
