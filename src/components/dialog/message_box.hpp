#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/app_handle.hpp"

namespace ostrel::components::dialog {

// What a message box shows: an information box with one or two buttons.
struct MessageBoxRequest {
  std::string title;
  std::string message;
  std::string first_button;
  std::optional<std::string> second_button;
};

// Called once, when the box closes: true exactly when the clicked button's caption equals the
// first caption. A box that cannot be shown drops it uncalled.
using MessageBoxAnswer = std::function<void(bool first_button)>;

// The desktop's message box. Main thread.
class MessageBoxBackend {
 public:
  virtual ~MessageBoxBackend() = default;
  virtual void show(MessageBoxRequest request, MessageBoxAnswer answer) = 0;
};

// A message box being put together; shown on the main thread whichever thread asks.
class MessageBox {
 public:
  MessageBox(shell::WeakAppHandle app, std::shared_ptr<MessageBoxBackend> backend,
             MessageBoxRequest request);

  MessageBox& title(std::string title);
  MessageBox& buttons(std::string first, std::string second);
  // The box can be shown once. Once the application is gone the answer is dropped uncalled.
  void show(MessageBoxAnswer answer);

 private:
  shell::WeakAppHandle app_;
  std::shared_ptr<MessageBoxBackend> backend_;
  MessageBoxRequest request_;
};

// The dialog component's managed state: how the program reaches its dialogs.
class Dialogs {
 public:
  Dialogs(const shell::AppHandle& app, std::string app_name,
          std::shared_ptr<MessageBoxBackend> backend);

  // Titled with the application's name and with one "OK" button until told otherwise.
  MessageBox message_box(std::string message) const;

 private:
  shell::WeakAppHandle app_;
  std::string app_name_;
  std::shared_ptr<MessageBoxBackend> backend_;
};

// The desktop's own message boxes.
std::shared_ptr<MessageBoxBackend> make_message_box_backend();

}  // namespace ostrel::components::dialog
