#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/component.hpp"

namespace ostrel::components::opener {

// The system opener: puts SystemOpener, backed by the desktop's default handlers, into the
// managed state, and adds its link-click page script to every web view.
class OpenerComponent final : public shell::Component {
 public:
  std::string_view name() const override;
  shell::Result<shell::InitOutcome> initialise(shell::AppHandle& app) override;
  std::vector<std::string> page_scripts() const override;
};

}  // namespace ostrel::components::opener
