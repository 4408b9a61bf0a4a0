/*
 * Builds message boxes on any thread and hands them to the main thread. Dialogs keeps a weak
 * application handle, the application name and the backend. Its message_box returns a MessageBox
 * prefilled with that name as title and a single "OK" button. title and buttons adjust the
 * request, and show posts the finished request to the application loop, where the backend displays
 * it.
 */
#include "components/dialog/message_box.hpp"

#include <utility>

namespace ostrel::components::dialog {
namespace {

constexpr std::string_view DEFAULT_BUTTON = "OK";

}  // namespace

MessageBox::MessageBox(shell::WeakAppHandle app, std::shared_ptr<MessageBoxBackend> backend,
                       MessageBoxRequest request)
    : app_(std::move(app)), backend_(std::move(backend)), request_(std::move(request)) {}

MessageBox& MessageBox::title(std::string title) {
  request_.title = std::move(title);
  return *this;
}

MessageBox& MessageBox::buttons(std::string first, std::string second) {
  request_.first_button = std::move(first);
  request_.second_button = std::move(second);
  return *this;
}

void MessageBox::show(MessageBoxAnswer answer) {
  const auto app = app_.lock();
  // If the weak handle no longer locks, the application is gone and the answer is dropped
  // uncalled.
  if (!app) return;
  // A task that never runs (the loop has ended) drops the answer with it.
  app->post([backend = std::move(backend_), request = std::move(request_),
             answer = std::move(answer)]() mutable {
    // The backend and request were moved into the task, which is why a box can be shown only once.
    backend->show(std::move(request), std::move(answer));
  });
}

Dialogs::Dialogs(const shell::AppHandle& app, std::string app_name,
                 std::shared_ptr<MessageBoxBackend> backend)
    : app_(app), app_name_(std::move(app_name)), backend_(std::move(backend)) {}

MessageBox Dialogs::message_box(std::string message) const {
  return MessageBox(app_, backend_,
                    {app_name_, std::move(message), std::string(DEFAULT_BUTTON), std::nullopt});
}

}  // namespace ostrel::components::dialog
