#include "app/context/gate.hpp"

#include <memory>
#include <utility>

namespace ostrel::app {

// Wraps the access rules in a gate closure that holds them through a shared pointer, so every copy
// of the gate reads one read-only set of rules. Each request's origin is parsed first, and an
// unparsable or opaque origin is refused before the rules are consulted.
shell::Gate make_gate(AccessRules rules, base::Url frontend_address) {
  auto shared = std::make_shared<const AccessRules>(std::move(rules));
  return [shared, frontend = std::move(frontend_address)](const shell::GateRequest& request) {
    const auto page = base::Url::parse(request.origin);
    if (!page || page->origin().is_opaque()) {
      return false;
    }
    // Each window holds one web view, labelled like the window.
    const GateRequest call{.command = request.command,
                           .window_label = request.window_label,
                           .webview_label = request.window_label,
                           .page_url = *page,
                           .local_content = is_local_content(*page, frontend)};
    // Only admission matters here; the list of matching grants is dropped.
    return admit_call(*shared, call).has_value();
  };
}

}  // namespace ostrel::app
