#include "app/updates/update_prompt.hpp"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "components/dialog/message_box.hpp"

namespace ostrel::app {
namespace {

// The sending half of a one-shot channel: a reply never sent arrives as "no consent" when the
// last holder lets go.
class ConsentReply {
 public:
  explicit ConsentReply(std::function<void(bool)> answer) : answer_(std::move(answer)) {}
  ConsentReply(const ConsentReply&) = delete;
  ConsentReply& operator=(const ConsentReply&) = delete;
  ~ConsentReply() { send(false); }

  void send(bool consent) {
    if (auto answer = std::exchange(answer_, nullptr)) answer(consent);
  }

 private:
  std::function<void(bool)> answer_;
};

}  // namespace

void show_update_prompt(const shell::AppHandle& app, const std::string& version,
                        std::function<void(bool consent)> answer) {
  auto reply = std::make_shared<ConsentReply>(std::move(answer));
  app.state<components::dialog::Dialogs>()
      .message_box(fmt::format(UPDATE_PROMPT_MESSAGE, version))
      .title(std::string(UPDATE_PROMPT_TITLE))
      .buttons(std::string(RESTART_NOW_BUTTON), std::string(LATER_BUTTON))
      .show([reply](bool restart_now) { reply->send(restart_now); });
}

}  // namespace ostrel::app
