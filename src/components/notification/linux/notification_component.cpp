/*
 * Provides the Linux notification component. Its initialise stores a NotificationService backed by
 * a libnotify notifier in the managed state, and make_notification_component returns it as a
 * generic shell component.
 */
#include "components/notification/notification_component.hpp"

#include <memory>
#include <string_view>

#include "components/notification/linux/libnotify_notifier.hpp"

namespace ostrel::components {
namespace {

constexpr std::string_view COMPONENT_NAME = "notification";

class NotificationComponent final : public shell::Component {
 public:
  std::string_view name() const override { return COMPONENT_NAME; }

  shell::Result<shell::InitOutcome> initialise(shell::AppHandle& app) override {
    // The application identifier is the name libnotify starts under.
    app.manage(NotificationService{std::make_shared<LibnotifyNotifier>(app.identifier())});
    return shell::InitOutcome::proceed;
  }
};

}  // namespace

std::unique_ptr<shell::Component> make_notification_component() {
  return std::make_unique<NotificationComponent>();
}

}  // namespace ostrel::components
