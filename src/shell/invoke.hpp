#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/json.hpp"
#include "shell/app_handle.hpp"

namespace ostrel::shell {

class Window;
class WebView;

// What a page sends with a call: a JSON argument value, or raw bytes.
struct InvokePayload {
  std::variant<base::Json, std::vector<std::uint8_t>> value;
};

// The rejection a call gets when every holder of its reply let go without answering.
inline constexpr std::string_view INVOKE_DROPPED = "the command ended without a reply";

// The one answer of a page call. Copies share one slot: the first resolve or reject wins and
// later ones are ignored; when the last copy goes without an answer the call is rejected with
// INVOKE_DROPPED. Any thread may answer. A moved-from reply counts as answered.
class InvokeReply {
 public:
  // Receives the answer exactly once, on the thread that answers; ok false means reject. It
  // must be safe to call from any thread and harmless when the page is gone.
  using Sink = std::function<void(bool ok, base::Json value)>;

  explicit InvokeReply(Sink sink);

  void resolve(base::Json value) const;
  void reject(base::Json value) const;
  bool answered() const;

 private:
  struct Slot;
  std::shared_ptr<Slot> slot_;
};

// One page-to-shell call, after the gate admitted it. Copyable; only the main thread may use
// `webview` and `window`, other threads hold them only to hand them back to the main thread.
struct Invoke {
  std::string command;
  InvokePayload payload;
  std::shared_ptr<WebView> webview;
  std::shared_ptr<Window> window;
  AppHandle app;
  InvokeReply reply;
};

// The program's own commands: true when the command is one of its own (it then answers the
// reply, now or later); false leaves the call to the shell, which rejects it with
// COMMAND_NOT_FOUND. A dispatcher that keeps the call copies or moves it out of the reference.
using CommandDispatch = std::function<bool(Invoke& invoke)>;

// The rejection of a command that nothing handles; {} is the command key as sent.
inline constexpr std::string_view COMMAND_NOT_FOUND = "Command {} not found";
// The gate's refusal; {} is the command key as sent.
inline constexpr std::string_view COMMAND_NOT_ALLOWED = "Command {} not allowed by ACL";

// Component commands are addressed as "plugin:<component name>|<command>".
inline constexpr std::string_view PLUGIN_COMMAND_PREFIX = "plugin:";

}  // namespace ostrel::shell
