// The program side of the page-call benchmark: the shell with its page-call transport and the
// program's real gate, one window "main" on the benchmark page, and one command of its own,
// "bench_events" {count}, that emits "tick" that many times before it answers. Beside the
// shell's scheme, the same web context carries the bare scheme "bench-bare", so the page
// measures the floor of its calls in the same process, view and document.
// Usage: page-calls-shell <url> <trusted-cert.pem>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "app/context/access_rules.hpp"
#include "app/context/gate.hpp"
#include "app/context/permission_catalogue.hpp"
#include "shell/app.hpp"
#include "shell/gtk/ipc/ipc_transport.hpp"
#include "shell/gtk/platform.hpp"
#include "shell/window_builder.hpp"

extern "C" {
#include "bare_scheme.h"
}

namespace {

using namespace ostrel;

// The shell's transport, and the bare scheme beside it on the same context.
class WithBareScheme final : public shell::gtk::PageTransport {
 public:
  explicit WithBareScheme(std::unique_ptr<shell::gtk::PageTransport> transport)
      : transport_(std::move(transport)) {}

  std::string page_script() const override { return transport_->page_script(); }
  void attach(WebKitWebContext* context, shell::AppHandle app) override {
    transport_->attach(context, std::move(app));
    register_bare_scheme(context, "bench-bare");
  }
  void deliver_event(std::string_view event, const std::string& payload) override {
    transport_->deliver_event(event, payload);
  }

 private:
  std::unique_ptr<shell::gtk::PageTransport> transport_;
};

bool bench_events(shell::Invoke& invoke) {
  if (invoke.command != "bench_events") return false;
  const auto* args = std::get_if<base::Json>(&invoke.payload.value);
  const int count = args != nullptr ? args->value("count", 0) : 0;
  for (int i = 0; i < count; ++i) (void)invoke.app.emit("tick", i);
  invoke.reply.resolve(nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <url> <trusted-cert.pem>\n", argv[0]);
    return 2;
  }
  const auto url = base::Url::parse(argv[1]);
  if (!url) return 2;
  const std::string origin = url->origin().serialize();
  auto rules = app::build_access_rules(app::build_permission_catalogue(), origin);
  if (!rules) return 1;
  const shell::Gate real_gate = app::make_gate(std::move(*rules), *url);

  shell::Builder builder;
  builder.dispatch(bench_events);
  builder.setup([page = *url](shell::App& app) -> shell::Result<void> {
    auto window = shell::WindowBuilder("main", page).inner_size({1280, 800}).build(app.handle());
    if (!window) return tl::unexpected(window.error());
    return {};
  });
  shell::ShellContext context{.identifier = "com.ostrel.bench"};
  context.gate = [real_gate](const shell::GateRequest& request) {
    return request.command == "bench_events" || real_gate(request);
  };
  context.trusted_certificate = shell::TrustedCertificate{argv[2], std::string(*url->host())};
  auto app = std::move(builder).build(std::move(context),
                                      shell::gtk::make_platform(
                                          std::make_unique<WithBareScheme>(shell::gtk::make_ipc_transport())));
  if (!app) {
    std::fprintf(stderr, "%s\n", app.error().c_str());
    return 1;
  }
  app->run(nullptr);
}
