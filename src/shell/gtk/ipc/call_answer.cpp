/*
 * Builds the reply sink that answers a scheme request from any thread. The request and origin sit
 * in a shared PendingAnswer, so a posted task keeps them alive after the sink is gone. The JSON is
 * written on the settling thread, while the answer itself is given on the main thread.
 */
#include "shell/gtk/ipc/call_answer.hpp"

#include <memory>
#include <utility>

#include "shell/main_thread.hpp"

namespace ostrel::shell::gtk {
namespace {

struct PendingAnswer {
  SchemeRequest request;
  std::string origin;

  void give(bool ok, const std::string& json) {
    request.answer(ok ? STATUS_OK : STATUS_REJECTED, json, origin);
  }
};

}  // namespace

InvokeReply::Sink answer_on_main_thread(AppHandle app, SchemeRequest request, std::string origin) {
  auto pending =
      std::make_shared<PendingAnswer>(PendingAnswer{std::move(request), std::move(origin)});
  return [app = std::move(app), pending = std::move(pending)](bool ok, const base::Json& value) {
    std::string json = base::write_json(value);
    if (on_main_thread()) {
      pending->give(ok, json);
      return;
    }
    // Off the main thread, only the already written text travels, and the request is touched
    // there.
    app.post([pending, ok, json = std::move(json)] { pending->give(ok, json); });
  };
}

}  // namespace ostrel::shell::gtk
