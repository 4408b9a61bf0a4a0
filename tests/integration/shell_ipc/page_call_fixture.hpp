#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json/json.hpp"
#include "shell/app.hpp"
#include "shell/gtk/ipc/ipc_transport.hpp"
#include "shell/gtk/platform.hpp"
#include "shell/window.hpp"
#include "shell/window_builder.hpp"
#include "support/gui/gui_test.hpp"

namespace ostrel::shell {

// What every test page starts with: report(value) sends a finding to the test through the
// page bridge ("report" is a command of the test), outcome(promise) says how a call settled,
// rawCall() calls the transport directly as a frame without the page bridge would.
inline const std::string PAGE_HELPERS = R"JS(
window.report = (value) => window.__OSTREL_SHELL__.invoke('report', value);
window.outcome = async (promise) => {
  try { return { ok: true, value: await promise }; } catch (error) { return { ok: false, value: error }; }
};
window.rawCall = async (cmd, body, init = {}, query = '') => {
  try {
    const response = await fetch('ostrel-ipc://invoke/' + encodeURIComponent(cmd) + query,
        { method: 'POST', body, ...init });
    const text = await response.text();
    return { status: response.status, value: text === '' ? null : JSON.parse(text) };
  } catch (error) {
    return { error: String(error) };
  }
};
)JS";

inline std::string page(const std::string& script) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><script>" + PAGE_HELPERS +
         "</script></head><body><script>" + script + "</script></body></html>";
}

// What the gate was asked.
struct GateCall {
  std::string command;
  std::string window_label;
  std::string origin;
  bool operator==(const GateCall&) const = default;
};

// An application on the GTK backend with the page-call transport, a gate that admits every
// key but the refused ones and records what it is asked, and a command table the test fills.
// The test pumps the main loop itself. Runs inside gui_session.sh.
class PageCallTest : public ::testing::Test {
 protected:
  using Handler = std::function<bool(Invoke& invoke)>;

  void SetUp() override {
    Builder builder;
    builder.dispatch([this](Invoke& invoke) { return dispatch(invoke); });
    ShellContext context{.identifier = "com.ostrel.pagecalltest"};
    context.gate = [this](const GateRequest& request) {
      gate_calls_.push_back({std::string(request.command), std::string(request.window_label),
                             std::string(request.origin)});
      return !refused_.contains(std::string(request.command));
    };
    auto app =
        std::move(builder).build(std::move(context), gtk::make_platform(gtk::make_ipc_transport()));
    ASSERT_TRUE(app) << app.error();
    app_ = std::make_unique<App>(std::move(*app));
  }

  AppHandle& app() { return app_->handle(); }

  std::shared_ptr<Window> open(const std::string& label, const std::string& address) {
    auto window = WindowBuilder(label, *base::Url::parse(address)).build(app());
    EXPECT_TRUE(window) << window.error();
    if (!window) return nullptr;
    EXPECT_TRUE(testing::pump_until([&] { return (*window)->is_visible().value_or(false); }));
    return *window;
  }

  // The next value a page reported, in the order they came.
  std::optional<base::Json> next_report() {
    if (!testing::pump_until([&] { return !reports_.empty(); })) return std::nullopt;
    base::Json value = std::move(reports_.front());
    reports_.pop_front();
    return value;
  }

  // A report that came without waiting for one; empty when none did.
  std::optional<base::Json> next_report_if_any() {
    testing::pump_for(std::chrono::milliseconds(0));
    if (reports_.empty()) return std::nullopt;
    return next_report();
  }

  bool gate_was_asked(std::string_view command) const {
    for (const auto& call : gate_calls_) {
      if (call.command == command) return true;
    }
    return false;
  }

  // Commands other than "report"; a handler that returns false leaves the call unknown.
  void on_command(std::string name, Handler handler) {
    handlers_.emplace_back(std::move(name), std::move(handler));
  }

  std::set<std::string> refused_;
  std::vector<GateCall> gate_calls_;
  std::vector<std::string> dispatched_;

 private:
  bool dispatch(Invoke& invoke) {
    dispatched_.push_back(invoke.command);
    if (invoke.command == "report") {
      if (const auto* value = std::get_if<base::Json>(&invoke.payload.value)) {
        reports_.push_back(*value);
      }
      invoke.reply.resolve(nullptr);
      return true;
    }
    for (auto& [name, handler] : handlers_) {
      if (name == invoke.command) return handler(invoke);
    }
    return false;
  }

  std::unique_ptr<App> app_;
  std::deque<base::Json> reports_;
  std::vector<std::pair<std::string, Handler>> handlers_;
};

}  // namespace ostrel::shell
