/*
 * Accumulates a WindowSpec through chained setters; build() then checks the label, hands the spec
 * to the AppHandle's create_window, and shows and focuses the result. NewWindowAnswer wraps a
 * window handle that is empty for a refusal.
 */
#include "shell/window_builder.hpp"

#include <fmt/format.h>

#include <utility>

#include "shell/main_thread.hpp"

namespace ostrel::shell {

NewWindowAnswer NewWindowAnswer::create(std::shared_ptr<Window> window) {
  return NewWindowAnswer(std::move(window));
}

// A null window marks the refusal, and window() then returns it empty.
NewWindowAnswer NewWindowAnswer::deny() { return NewWindowAnswer(nullptr); }

// Other fields keep WindowSpec's defaults until a setter changes them.
WindowBuilder::WindowBuilder(std::string label, base::Url url)
    : spec_{.label = std::move(label), .url = std::move(url)} {}

WindowBuilder& WindowBuilder::title(std::string title) {
  spec_.title = std::move(title);
  return *this;
}

WindowBuilder& WindowBuilder::inner_size(LogicalSize size) {
  spec_.inner_size = size;
  return *this;
}

WindowBuilder& WindowBuilder::min_inner_size(LogicalSize size) {
  spec_.min_inner_size = size;
  return *this;
}

WindowBuilder& WindowBuilder::position(LogicalPosition position) {
  spec_.position = position;
  return *this;
}

WindowBuilder& WindowBuilder::decorations(bool on) {
  spec_.decorations = on;
  return *this;
}

WindowBuilder& WindowBuilder::shadow(bool on) {
  spec_.shadow = on;
  return *this;
}

WindowBuilder& WindowBuilder::user_agent(std::string user_agent) {
  spec_.user_agent = std::move(user_agent);
  return *this;
}

WindowBuilder& WindowBuilder::devtools(bool on) {
  spec_.devtools = on;
  return *this;
}

WindowBuilder& WindowBuilder::drag_and_drop(bool on) {
  spec_.drag_and_drop = on;
  return *this;
}

WindowBuilder& WindowBuilder::initialization_script(std::string script) {
  // Appends rather than replaces, so scripts run in the order they were added.
  spec_.init_scripts.push_back(std::move(script));
  return *this;
}

WindowBuilder& WindowBuilder::shell_page_scripts(bool on) {
  spec_.shell_page_scripts = on;
  return *this;
}

WindowBuilder& WindowBuilder::features(WindowFeatures features) {
  // Only fields the page asked for override an earlier size or position; the opener always
  // replaces pending_webview, even when it is null.
  if (features.size) spec_.inner_size = features.size;
  if (features.position) spec_.position = features.position;
  spec_.pending_webview = std::move(features.opener);
  return *this;
}

WindowBuilder& WindowBuilder::on_navigation(NavigationHandler handler) {
  spec_.on_navigation = std::move(handler);
  return *this;
}

WindowBuilder& WindowBuilder::on_new_window(NewWindowHandler handler) {
  spec_.on_new_window = std::move(handler);
  return *this;
}

WindowBuilder& WindowBuilder::on_document_title(DocumentTitleHandler handler) {
  spec_.on_document_title = std::move(handler);
  return *this;
}

Result<std::shared_ptr<Window>> WindowBuilder::build(const AppHandle& app) {
  OSTREL_ASSERT_MAIN_THREAD();
  if (spec_.label.empty()) return tl::unexpected(std::string(WINDOW_LABEL_EMPTY));
  // A label already registered refuses the build; a second "main" window, for example, yields
  // WINDOW_LABEL_TAKEN with main filled in.
  if (app.window(spec_.label)) {
    return tl::unexpected(fmt::format(WINDOW_LABEL_TAKEN, spec_.label));
  }
  // Moves the spec out, so the builder's settings are spent after this call.
  auto window = app.create_window(std::move(spec_));
  // A failed creation's error text passes through unchanged.
  if (!window) return window;
  // Shown and focused by default; a window-created hook may already have done either.
  (void)(*window)->show();
  (void)(*window)->set_focus();
  return window;
}

}  // namespace ostrel::shell
