#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/single_instance/instance_guard.hpp"
#include "shell/app_handle.hpp"
#include "shell/component.hpp"

namespace ostrel::components::single_instance {

// Receives a later start's arguments and working directory in the running instance.
using SecondInstanceCallback = std::function<void(
    const shell::AppHandle& app, std::vector<std::string> args, std::string working_directory)>;

// The second-instance guard: at most one running instance per user. A later start hands its
// working directory and arguments to the running instance and ends the build with exit code
// 0, before any window exists; the running instance calls the callback on its main thread.
class SingleInstanceComponent final : public shell::Component {
 public:
  explicit SingleInstanceComponent(SecondInstanceCallback on_second_instance);

  std::string_view name() const override;
  shell::Result<shell::InitOutcome> initialise(shell::AppHandle& app) override;

 private:
  SecondInstanceCallback on_second_instance_;
  std::optional<FirstInstance> first_;
};

}  // namespace ostrel::components::single_instance
