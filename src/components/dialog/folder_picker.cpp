#include "components/dialog/folder_picker.hpp"

#include <utility>

namespace ostrel::components::dialog {

FolderPicker::FolderPicker(const shell::AppHandle& app,
                           std::shared_ptr<FolderPickerBackend> backend)
    : app_(app), backend_(std::move(backend)) {}

void FolderPicker::pick_folder(FolderPickerRequest request, FolderPickerAnswer answer) const {
  const auto app = app_.lock();
  if (!app) return;
  // A task that never runs (the loop has ended) drops the answer with it.
  app->post(
      [backend = backend_, request = std::move(request), answer = std::move(answer)]() mutable {
        shell::NativeWindowHandle parent = nullptr;
        if (request.parent) parent = request.parent->native_handle().value_or(nullptr);
        backend->show(std::move(request.title), parent, std::move(answer));
      });
}

}  // namespace ostrel::components::dialog
