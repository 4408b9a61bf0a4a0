#pragma once

#include <optional>

#include "app/context/app_context.hpp"
#include "shell/shell_context.hpp"

namespace ostrel::app {

// A test or demo build's certificate for the hosted host; none in a release build.
std::optional<shell::TrustedCertificate> trusted_test_certificate();

// What the shell builds the application from.
shell::ShellContext make_shell_context(const AppContext& context);

}  // namespace ostrel::app
