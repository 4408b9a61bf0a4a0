#pragma once

#include <string>
#include <string_view>

#include "shell/component.hpp"

namespace ostrel::components::dialog {

// The dialog component: manages `Dialogs`, through which the program shows its message boxes,
// and the `FolderPicker`.
class DialogComponent final : public shell::Component {
 public:
  // Message boxes start titled with the application's name.
  explicit DialogComponent(std::string app_name = {});

  std::string_view name() const override;
  shell::Result<shell::InitOutcome> initialise(shell::AppHandle& app) override;

 private:
  std::string app_name_;
};

}  // namespace ostrel::components::dialog
