#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/app_handle.hpp"
#include "shell/window.hpp"

namespace ostrel::components::dialog {

// What the folder picker is asked for: its title, used as given (an empty one stays empty),
// and the window it belongs to, if any.
struct FolderPickerRequest {
  std::string title;
  std::shared_ptr<shell::Window> parent;
};

// Called once, when the picker closes: the chosen folder's path as UTF-8 (every malformed
// sequence replaced by U+FFFD), or none when the user cancels. A picker that cannot be shown
// drops it uncalled.
using FolderPickerAnswer = std::function<void(std::optional<std::string> folder)>;

// The desktop's folder chooser. Main thread.
class FolderPickerBackend {
 public:
  virtual ~FolderPickerBackend() = default;
  // A null parent shows the picker without an owner window.
  virtual void show(std::string title, shell::NativeWindowHandle parent,
                    FolderPickerAnswer answer) = 0;
};

// The dialog component's folder picker, in the managed state. Any thread may ask; the picker
// is shown on the main thread, and a request that never gets there drops its answer uncalled.
class FolderPicker {
 public:
  FolderPicker(const shell::AppHandle& app, std::shared_ptr<FolderPickerBackend> backend);

  // The parent's native window is asked for on the main thread; a window that cannot give it
  // leaves the picker without an owner. Once the application is gone the answer is dropped
  // uncalled.
  void pick_folder(FolderPickerRequest request, FolderPickerAnswer answer) const;

 private:
  shell::WeakAppHandle app_;
  std::shared_ptr<FolderPickerBackend> backend_;
};

// The desktop's own folder chooser.
std::shared_ptr<FolderPickerBackend> make_folder_picker_backend();

}  // namespace ostrel::components::dialog
