#include "app/agent_bridge/pick_folder_command.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/agent_bridge/bridge_info.hpp"
#include "app/arguments/arguments.hpp"
#include "components/dialog/folder_picker.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view TITLE_KEY = "title";

// The page's side of one picker: settled with the folder, or with null when the picker lets
// go of its answer without giving one.
class PickedFolder {
 public:
  explicit PickedFolder(shell::InvokeReply reply) : reply_(std::move(reply)) {}
  PickedFolder(const PickedFolder&) = delete;
  PickedFolder& operator=(const PickedFolder&) = delete;
  // Does nothing once the call is settled.
  ~PickedFolder() { reply_.resolve(nullptr); }

  void settle(std::optional<std::string> folder) const {
    reply_.resolve(folder ? base::Json(std::move(*folder)) : base::Json(nullptr));
  }

 private:
  shell::InvokeReply reply_;
};

}  // namespace

void ai_bridge_pick_folder(const shell::Invoke& invoke) {
  std::shared_ptr<shell::Window> calling_window = invoke.window;
  const ArgumentReader arguments(AI_BRIDGE_PICK_FOLDER, invoke.payload);
  auto title = arguments.optional_text(TITLE_KEY);
  if (!title) return invoke.reply.reject(std::move(title.error()));

  const auto& picker = invoke.app.state<components::dialog::FolderPicker>();
  auto picked = std::make_shared<PickedFolder>(invoke.reply);
  picker.pick_folder(
      {title->value_or(std::string(PICK_FOLDER_DEFAULT_TITLE)), std::move(calling_window)},
      [picked = std::move(picked)](std::optional<std::string> folder) {
        picked->settle(std::move(folder));
      });
}

}  // namespace ostrel::app
