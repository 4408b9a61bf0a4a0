/*
 * Runs context_thread_main on its own pthread with CONTEXT_THREAD_STACK_SIZE of stack. ContextJob
 * lives on the caller's stack and carries the assets in and the result out; the join comes before
 * the read, so the job outlives the thread.
 */
#include "app/lib/context_thread.hpp"

#include <pthread.h>

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "shell/fatal.hpp"

namespace ostrel::app {
namespace {

struct ContextJob {
  AssetTable assets;
  std::optional<tl::expected<AppContext, std::string>> result;
};

void* run_context_job(void* data) {
  auto& job = *static_cast<ContextJob*>(data);
  pthread_setname_np(pthread_self(), std::string(CONTEXT_THREAD_NAME).c_str());
  job.result = context_thread_main(std::move(job.assets));
  return nullptr;
}

}  // namespace

AppContext build_context_on_thread(AssetTable assets) {
  ContextJob job{std::move(assets), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // A failed stack-size request skips thread creation and reaches the same fatal path with its
  // error code.
  int error = pthread_attr_setstacksize(&attributes, CONTEXT_THREAD_STACK_SIZE);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, run_context_job, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    shell::fatal(std::string(CONTEXT_THREAD_FAILED) + ": " + std::system_category().message(error));
  }
  pthread_join(thread, nullptr);
  // An unset result and an error result are both fatal, and the error's text is not shown.
  if (!job.result || !*job.result) shell::fatal(CONTEXT_BUILD_FAILED);
  return std::move(**job.result);
}

}  // namespace ostrel::app
