/*
 * Implements PageTransport over a custom URI scheme. attach registers the scheme with the WebKit
 * context and marks it secure and CORS-enabled, after which each request to it reaches on_request.
 * handle identifies the caller, then routes by the URI's host part to a command call or an event
 * stream; any other route gets a not-found answer that the caller may read. Shell events come in
 * through deliver_event and go to the same EventChannels that supply the streams. attach must run
 * before any request, as handle dereferences app_.
 */
#include "shell/gtk/ipc/ipc_transport.hpp"

#include <webkit2/webkit2.h>

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "base/log/log.hpp"
#include "shell/gtk/ipc/event_channels.hpp"
#include "shell/gtk/ipc/ipc_protocol.hpp"
#include "shell/gtk/ipc/page_call.hpp"
#include "shell/gtk/ipc/page_script.hpp"
#include "shell/gtk/ipc/scheme_request.hpp"
#include "shell/log_target.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr std::string_view UNKNOWN_ROUTE = R"("no such page-call route")";
constexpr std::string_view REQUEST_FAILED = "a page call failed inside the shell: {}";

class IpcTransport final : public PageTransport {
 public:
  std::string page_script() const override { return std::string(PAGE_SCRIPT); }

  void attach(WebKitWebContext* context, AppHandle app) override {
    app_.emplace(std::move(app));
    const std::string scheme(IPC_SCHEME);
    // this is passed as user data with no destroy notify, so the transport must outlive the
    // context's use of the scheme.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &IpcTransport::on_request, this,
                                           nullptr);
    // Secure, or https pages may not fetch from it; CORS-enabled, so the answers' headers
    // decide who may read them.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }

  void deliver_event(std::string_view event, const std::string& payload) override {
    channels_.deliver(event, payload);
  }

 private:
  static void on_request(WebKitURISchemeRequest* raw, gpointer self) {
    // If handling throws, the request it owned is still answered by SchemeRequest's destructor as
    // the stack unwinds.
    SchemeRequest request(raw);
    try {
      static_cast<IpcTransport*>(self)->handle(std::move(request));
    } catch (const std::exception& error) {
      OSTREL_LOG_ERROR(SHELL_LOG, REQUEST_FAILED, error.what());
    }
  }

  void handle(SchemeRequest request) {
    auto caller = identify_caller(request);
    if (!caller) {
      // An empty allowed origin sends no CORS header, so an unidentified caller cannot read the
      // refusal body.
      request.answer(STATUS_FORBIDDEN, base::write_json(caller.error()), {});
      return;
    }
    const std::string_view route = request.route();
    if (route == INVOKE_ROUTE) {
      handle_call(*app_, channels_, *caller, std::move(request));
    } else if (route == EVENTS_ROUTE) {
      // Passed by reference because open_event_stream answers the request itself; it is destroyed
      // when handle returns.
      open_event_stream(*app_, channels_, *caller, request);
    } else {
      request.answer(STATUS_NOT_FOUND, UNKNOWN_ROUTE, caller->origin);
    }
  }

  std::optional<AppHandle> app_;
  EventChannels channels_;
};

}  // namespace

std::unique_ptr<PageTransport> make_ipc_transport() { return std::make_unique<IpcTransport>(); }

}  // namespace ostrel::shell::gtk
