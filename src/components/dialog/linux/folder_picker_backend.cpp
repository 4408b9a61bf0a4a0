#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>

#include "components/dialog/folder_picker.hpp"
#include "components/dialog/linux/folder_text.hpp"

namespace ostrel::components::dialog {
namespace {

// Lives as long as the chooser's "response" handler; an answer still held then was never given.
struct PendingFolder {
  FolderPickerAnswer answer;
};

std::optional<std::string> chosen_folder(GtkFileChooser* chooser) {
  gchar* filename = gtk_file_chooser_get_filename(chooser);
  // A location without a local path has nothing to give.
  if (filename == nullptr) return std::nullopt;
  std::string folder = folder_text(filename);
  g_free(filename);
  return folder;
}

void on_response(GtkNativeDialog* chooser, gint response, gpointer data) {
  auto* pending = static_cast<PendingFolder*>(data);
  if (pending->answer) {
    std::optional<std::string> folder;
    if (response == GTK_RESPONSE_ACCEPT) folder = chosen_folder(GTK_FILE_CHOOSER(chooser));
    auto answer = std::exchange(pending->answer, nullptr);
    answer(std::move(folder));
  }
  // The reference taken at creation; the chooser and this handler's data go with it.
  g_object_unref(chooser);
}

void free_pending(gpointer data, GClosure* /*closure*/) {
  delete static_cast<PendingFolder*>(data);
}

class GtkFolderPickerBackend final : public FolderPickerBackend {
 public:
  void show(std::string title, shell::NativeWindowHandle parent,
            FolderPickerAnswer answer) override {
    // Without a display there is nothing to show the picker on.
    if (gdk_display_get_default() == nullptr) return;
    GtkWindow* owner = parent == nullptr ? nullptr : GTK_WINDOW(parent);
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        title.c_str(), owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    // Like the desktop's pickers with an owner: the owner waits until the picker closes.
    if (owner != nullptr) gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    g_signal_connect_data(chooser, "response", G_CALLBACK(on_response),
                          new PendingFolder{std::move(answer)}, free_pending,
                          static_cast<GConnectFlags>(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }
};

}  // namespace

std::shared_ptr<FolderPickerBackend> make_folder_picker_backend() {
  return std::make_shared<GtkFolderPickerBackend>();
}

}  // namespace ostrel::components::dialog
