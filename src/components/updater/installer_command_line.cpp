/*
 * Builds the program and parameter strings that start an NSIS installer or an MSI package for an
 * update, quoting each of the program's own arguments with quote_installer_argument so they
 * survive a Windows command-line split. Both builders join their parts with append, which puts
 * single spaces only between parts.
 */
#include "components/updater/installer_command_line.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view NSIS_PASSIVE = "/P";
constexpr std::string_view NSIS_QUIET = "/S";
constexpr std::string_view NSIS_UPDATE = "/UPDATE";
constexpr std::string_view NSIS_RELAUNCH = "/R";
constexpr std::string_view NSIS_ARGS = "/ARGS";
constexpr std::string_view MSIEXEC = "msiexec.exe";
constexpr std::string_view MSIEXEC_UNDER_SYSTEM_ROOT = "\\System32\\msiexec.exe";
constexpr std::string_view MSI_INSTALL = "/i";
constexpr std::string_view MSI_PASSIVE = "/passive";
constexpr std::string_view MSI_QUIET = "/quiet";
constexpr std::string_view MSI_BASIC_UI = "/qb+";
constexpr std::string_view MSI_PROMPT_RESTART = "/promptrestart";
constexpr std::string_view MSI_AUTOLAUNCH = "AUTOLAUNCHAPP=True";
constexpr std::string_view MSI_LAUNCH_ARGS = "LAUNCHAPPARGS=";

void append(std::string& line, std::string_view part) {
  if (!line.empty()) line += ' ';
  line += part;
}

// Inside a quoted MSI property value a double quote is written twice.
std::string msi_property_text(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    escaped += c;
    if (c == '"') escaped += '"';
  }
  return escaped;
}

}  // namespace

std::string quote_installer_argument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t/") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // A literal quote gets the backslashes before it doubled plus one escaping backslash, e.g. say
    // "hi" becomes "say \"hi\"".
    if (c == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      // Backslashes not followed by a quote are literal and are kept as they were.
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

InstallerCommand nsis_command(const std::string& installer, InstallMode mode,
                              const std::vector<std::string>& args) {
  std::string parameters;
  if (mode == InstallMode::Passive) append(parameters, NSIS_PASSIVE);
  if (mode == InstallMode::Quiet) append(parameters, NSIS_QUIET);
  append(parameters, NSIS_UPDATE);
  // Example: Quiet with the arguments --x and a b gives /S /UPDATE /R /ARGS --x "a b".
  if (mode != InstallMode::BasicUi) append(parameters, NSIS_RELAUNCH);
  append(parameters, NSIS_ARGS);
  for (const auto& argument : args) append(parameters, quote_installer_argument(argument));
  return {installer, parameters};
}

InstallerCommand msi_command(const std::string& package, InstallMode mode,
                             const std::vector<std::string>& args,
                             const std::optional<std::string>& system_root) {
  std::string parameters;
  append(parameters, MSI_INSTALL);
  append(parameters, quote_installer_argument(package));
  switch (mode) {
    case InstallMode::Passive:
      append(parameters, MSI_PASSIVE);
      break;
    case InstallMode::Quiet:
      append(parameters, MSI_QUIET);
      break;
    case InstallMode::BasicUi:
      append(parameters, MSI_BASIC_UI);
      break;
  }
  append(parameters, MSI_PROMPT_RESTART);
  append(parameters, MSI_AUTOLAUNCH);
  std::string launch_args;
  // The arguments are joined and quoted first, then each quote is doubled for the MSI property;
  // the single argument a b gives LAUNCHAPPARGS="""a b""", and no arguments give LAUNCHAPPARGS="".
  for (const auto& argument : args) append(launch_args, quote_installer_argument(argument));
  append(parameters, std::string(MSI_LAUNCH_ARGS) + "\"" + msi_property_text(launch_args) + "\"");
  // With a system root of C:\Windows this is C:\Windows\System32\msiexec.exe; without one the bare
  // name is left to the search path.
  const std::string program =
      system_root ? *system_root + std::string(MSIEXEC_UNDER_SYSTEM_ROOT) : std::string(MSIEXEC);
  return {program, parameters};
}

}  // namespace ostrel::components::updater
