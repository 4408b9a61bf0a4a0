/*
 * Registers the dialog component under the name "dialog". Its initialise puts two objects into the
 * managed state: a Dialogs holding the application name and the desktop's message-box backend, and
 * a FolderPicker holding the desktop's folder chooser.
 */
#include "components/dialog/dialog_component.hpp"

#include <utility>

#include "components/dialog/folder_picker.hpp"
#include "components/dialog/message_box.hpp"

namespace ostrel::components::dialog {
namespace {

constexpr std::string_view COMPONENT_NAME = "dialog";

}  // namespace

DialogComponent::DialogComponent(std::string app_name) : app_name_(std::move(app_name)) {}

std::string_view DialogComponent::name() const { return COMPONENT_NAME; }

shell::Result<shell::InitOutcome> DialogComponent::initialise(shell::AppHandle& app) {
  app.manage(Dialogs(app, app_name_, make_message_box_backend()));
  app.manage(FolderPicker(app, make_folder_picker_backend()));
  // Nothing here reports a failure, so startup proceeds.
  return shell::InitOutcome::proceed;
}

}  // namespace ostrel::components::dialog
