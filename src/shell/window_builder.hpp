#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/url/url.hpp"
#include "shell/app_handle.hpp"
#include "shell/geometry.hpp"
#include "shell/result.hpp"
#include "shell/window.hpp"

namespace ostrel::shell {

// The web view the engine prepared for a page's new-window request. A window built with it
// (WindowBuilder::features) shows the page's new window; dropping it unused refuses it.
class PendingWebView {
 public:
  virtual ~PendingWebView() = default;
};

// A page's new-window request as the page made it: a size only when it asked for one, a
// position only when it asked for one, in logical pixels.
struct WindowFeatures {
  std::optional<LogicalSize> size;
  std::optional<LogicalPosition> position{};
  // The web view prepared in the requesting web view's environment.
  std::shared_ptr<PendingWebView> opener;
};

// create: the window the program built with the request's features; deny: no window.
class NewWindowAnswer {
 public:
  static NewWindowAnswer create(std::shared_ptr<Window> window);
  static NewWindowAnswer deny();

  // Empty for deny.
  const std::shared_ptr<Window>& window() const { return window_; }

 private:
  explicit NewWindowAnswer(std::shared_ptr<Window> window) : window_(std::move(window)) {}
  std::shared_ptr<Window> window_;
};

// What the engine shows about who started a navigation or a window request.
struct NavigationSource {
  // The window's top-level document told the shell of it; false for a frame's and for any the
  // engine cannot place. The GTK backend is told of the links that document itself clicked and
  // of its own window requests.
  bool announced_by_top_level = false;
  // The engine says a user acted, a click or a key, in whichever frame started it; a click
  // handler keeps it across an awaited fetch, a short timer and a message it posts.
  bool user_gesture = false;
};
// True lets the navigation go on, false cancels it. Main thread.
using NavigationHandler = std::function<bool(const base::Url& url, NavigationSource source)>;
// Main thread, while the engine waits for the answer.
using NewWindowHandler = std::function<NewWindowAnswer(
    const base::Url& url, WindowFeatures features, NavigationSource source)>;
// Every change of the page's document title, the empty title included. Main thread.
using DocumentTitleHandler = std::function<void(WebView& webview, std::string title)>;

// Everything a backend needs to make one window and its web view.
struct WindowSpec {
  std::string label;
  base::Url url;
  std::string title{};
  std::optional<LogicalSize> inner_size{};
  std::optional<LogicalSize> min_inner_size{};
  std::optional<LogicalPosition> position{};
  bool decorations = true;
  // Undecorated windows only: the toolkit's own resize edges and, where the screen
  // composites, a shadow.
  bool shadow = true;
  std::optional<std::string> user_agent{};
  bool devtools = false;
  // The shell's own file-drop handling. The GTK backend has none, so drops always reach the
  // page; the choice is kept for backends that have one.
  bool drag_and_drop = true;
  // Top frame only, at document start, in this order: the shell's own script, the
  // components' scripts (unless shell_page_scripts is off), then the window's own.
  std::vector<std::string> init_scripts{};
  bool shell_page_scripts = true;
  std::shared_ptr<PendingWebView> pending_webview{};
  NavigationHandler on_navigation{};
  NewWindowHandler on_new_window{};
  DocumentTitleHandler on_document_title{};
};

inline constexpr std::string_view WINDOW_LABEL_TAKEN =
    "a window with the label `{}` already exists";
inline constexpr std::string_view WINDOW_LABEL_EMPTY = "a window label must not be empty";

// Collects the settings of one window; build() creates it on the main thread. Windows are
// always resizable, and shown and focused once built. Defaults:
// decorated, resizable, visible, focused, the engine's user agent, no developer tools, the
// shell's own file drop handling on.
class WindowBuilder {
 public:
  WindowBuilder(std::string label, base::Url url);

  WindowBuilder& title(std::string title);
  WindowBuilder& inner_size(LogicalSize size);
  WindowBuilder& min_inner_size(LogicalSize size);
  WindowBuilder& position(LogicalPosition position);
  WindowBuilder& decorations(bool on);
  WindowBuilder& shadow(bool on);
  WindowBuilder& user_agent(std::string user_agent);
  WindowBuilder& devtools(bool on);
  WindowBuilder& drag_and_drop(bool on);
  // A script for the top frame only, run at document start after the earlier ones. On the
  // GTK backend each runs as a block, so its top-level let, const and class stay its own.
  WindowBuilder& initialization_script(std::string script);
  // The shell's page bridge and the components' page scripts ahead of the window's own; on
  // by default.
  WindowBuilder& shell_page_scripts(bool on);
  // The page's requested inner size and position, and the engine's prepared web view. On the
  // GTK backend every window built this way from one requesting window's pages runs the
  // scripts given to any of them: the engine gives them the opener's user content, where
  // they are told apart from the opener only as windows that a page opened.
  WindowBuilder& features(WindowFeatures features);
  WindowBuilder& on_navigation(NavigationHandler handler);
  WindowBuilder& on_new_window(NewWindowHandler handler);
  WindowBuilder& on_document_title(DocumentTitleHandler handler);

  // Main thread; takes the settings, so a builder builds once. The window is registered
  // under its label before the components' window-created hooks run, and shown afterwards.
  Result<std::shared_ptr<Window>> build(const AppHandle& app);

 private:
  WindowSpec spec_;
};

}  // namespace ostrel::shell
