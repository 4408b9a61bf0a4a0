/*
 * Shows the program's message boxes with GTK on the main thread. show builds an information dialog
 * with no stock buttons and adds the first caption under FIRST_RESPONSE and the optional second
 * under SECOND_RESPONSE. It then ties a heap PendingAnswer to the "response" signal, and
 * free_pending deletes it when the connection is released as the dialog is destroyed. on_response
 * maps the response id back to a caption, calls the answer once and destroys the dialog.
 */
#include <gtk/gtk.h>

#include <array>
#include <utility>

#include "components/dialog/message_box.hpp"

namespace ostrel::components::dialog {
namespace {

// Positive ids, so they cannot collide with GTK's negative predefined responses.
constexpr gint FIRST_RESPONSE = 1;
constexpr gint SECOND_RESPONSE = 2;

// Lives as long as the box's "response" handler; an answer still held then was never given.
struct PendingAnswer {
  MessageBoxRequest request;
  MessageBoxAnswer answer;
};

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingAnswer*>(data);
  if (pending->answer) {
    const std::string* clicked = nullptr;
    if (response == FIRST_RESPONSE) clicked = &pending->request.first_button;
    if (response == SECOND_RESPONSE && pending->request.second_button) {
      clicked = &*pending->request.second_button;
    }
    // Cleared before the call, so any later response on the same box finds no answer to give.
    auto answer = std::exchange(pending->answer, nullptr);
    // Any other id, such as a window closed with its frame button, counts as false. Two equal
    // captions both answer true.
    answer(clicked != nullptr && *clicked == pending->request.first_button);
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void free_pending(gpointer data, GClosure* /*closure*/) {
  delete static_cast<PendingAnswer*>(data);
}

class GtkMessageBoxBackend final : public MessageBoxBackend {
 public:
  void show(MessageBoxRequest request, MessageBoxAnswer answer) override {
    // Without a display there is nothing to show the box on.
    if (gdk_display_get_default() == nullptr) return;
    // The "%s" format keeps any percent sign in the message from being read as a format directive.
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                               GTK_BUTTONS_NONE, "%s", request.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
    gtk_dialog_add_button(GTK_DIALOG(dialog), request.first_button.c_str(), FIRST_RESPONSE);
    if (request.second_button) {
      gtk_dialog_add_button(GTK_DIALOG(dialog), request.second_button->c_str(), SECOND_RESPONSE);
    }
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), FIRST_RESPONSE);
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_response),
                          new PendingAnswer{std::move(request), std::move(answer)}, free_pending,
                          static_cast<GConnectFlags>(0));
    gtk_window_present(GTK_WINDOW(dialog));
  }
};

}  // namespace

std::shared_ptr<MessageBoxBackend> make_message_box_backend() {
  return std::make_shared<GtkMessageBoxBackend>();
}

}  // namespace ostrel::components::dialog
