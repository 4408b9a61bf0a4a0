#include "app/updates/update_cycle.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/updates/pending_update.hpp"
#include "app/updates/update_prompt.hpp"
#include "base/environment/environment.hpp"
#include "base/log/log.hpp"
#include "base/url/url.hpp"

namespace ostrel::app {
namespace {

using components::updater::FoundUpdate;

// A verified installer waiting for the user's answer.
struct DownloadedUpdate {
  FoundUpdate update;
  std::vector<std::uint8_t> bytes;
};

void log_failure(const std::string& error) {
  OSTREL_LOG_WARN(base::log::UPDATES, UPDATE_CHECK_FAILED, error);
}

// Builder, endpoint override, check, the pending comparison, whether the update can be installed
// here, download: absent when the cycle ends quietly.
tl::expected<std::optional<DownloadedUpdate>, std::string> check_and_download(
    const shell::AppHandle& app, const UpdateServiceHooks& hooks) {
  auto builder = hooks.make_builder();
  if (!builder) return tl::unexpected(builder.error());
  builder->on_before_exit(stop_bridge_on_update_exit(
      [hook_app = app]() -> AgentBridge& { return hook_app.state<AgentBridge>(); }));

  if (const auto override_text = base::environment_text(UPDATE_URL_VARIABLE)) {
    auto endpoint = base::Url::parse(*override_text);
    if (!endpoint) return tl::unexpected(endpoint.error());
    if (auto replaced = builder->endpoints({std::move(*endpoint)}); !replaced) {
      return tl::unexpected(replaced.error());
    }
  }

  auto updater = std::move(*builder).build();
  if (!updater) return tl::unexpected(updater.error());
  auto found = updater->check();
  if (!found) return tl::unexpected(found.error());
  if (!*found) return std::nullopt;
  if (app.state<PendingUpdate>().holds((*found)->version())) return std::nullopt;
  if (auto installable = (*found)->check_installable(); !installable) {
    return tl::unexpected(installable.error());
  }

  OSTREL_LOG_INFO(base::log::UPDATES, DOWNLOADING_UPDATE, (*found)->version(),
                  (*found)->current_version());
  auto bytes = (*found)->download([](std::size_t, std::optional<std::uint64_t>) {}, [] {});
  if (!bytes) return tl::unexpected(bytes.error());
  return DownloadedUpdate{std::move(**found), std::move(*bytes)};
}

// Step 8, on consent. Success ends in the restart.
tl::expected<void, std::string> install(const shell::AppHandle& app,
                                        const UpdateServiceHooks& hooks,
                                        const DownloadedUpdate& downloaded) {
  if (auto verified = downloaded.update.verify(downloaded.bytes); !verified) return verified;
  if (auto installed = downloaded.update.install(downloaded.bytes); !installed) return installed;
  stop_bridge(app.state<AgentBridge>());
  hooks.restart();
  return {};
}

// An exception is one more way for the cycle to fail; it must not end the task.
template <typename Step>
std::invoke_result_t<Step&> guarded(Step step) {
  try {
    return step();
  } catch (const std::exception& error) {
    return tl::unexpected(std::string(error.what()));
  }
}

}  // namespace

void run_update_cycle(const shell::AppHandle& app, const UpdateServiceHooks& hooks,
                      std::function<void()> done) {
  auto downloaded = guarded([&] { return check_and_download(app, hooks); });
  if (!downloaded) {
    log_failure(downloaded.error());
    done();
    return;
  }
  if (!*downloaded) {
    done();
    return;
  }

  auto ready = std::make_shared<DownloadedUpdate>(std::move(**downloaded));
  const std::string version = ready->update.version();
  show_update_prompt(app, version, [app, hooks, ready, done](bool consent) {
    // The answer comes on the main thread; the rest of the cycle belongs on a worker.
    app.spawn([app, hooks, ready, done, consent] {
      if (consent) {
        const auto installed = guarded([&] { return install(app, hooks, *ready); });
        if (installed) return;
        log_failure(installed.error());
      }
      done();
    });
  });
}

}  // namespace ostrel::app
