/*
 * Starts a test installer through installer_start_probe. It checks what command line the shell
 * gives the installer, and what the probe reports when the installer cannot be started. The probe
 * receives the installer path followed by the program's own arguments. The test installer writes
 * its command line to the file named by OSTREL_TEST_INSTALLER_RECORD, and the test polls for that
 * file, since the probe may end before the installer has run.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/process/win32/child_process.hpp"
#include "base/win32/wide_text.hpp"
#include "windows/support/output_lines.hpp"
#include "windows/support/program_files.hpp"

namespace ostrel::components::updater {
namespace {

using base::win32::ChildProcess;
using testing::program_beside;

// The shell starts the installer asynchronously: wait for its record.
std::optional<std::string> await_record(const std::filesystem::path& record) {
  // Polls every 20 ms for up to 30 seconds, and returns nothing if the file never appears.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(record)) {
      std::ifstream in(record, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      return text.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// The command line without its program, as the installer reads its parameters.
std::string parameters_of(const std::string& command_line) {
  // Skips the program part. For "C:\a b\t.exe" /P the closing quote is found, end lands on the
  // space after it, and the result is /P. When the program is unquoted, end is the first space.
  std::size_t end =
      command_line.starts_with('"') ? command_line.find('"', 1) + 1 : command_line.find(' ');
  // A line with no space, or a program with nothing after it, has no parameters.
  if (end == std::string::npos || end >= command_line.size()) return {};
  return command_line.substr(end + 1);
}

struct Started {
  std::uint32_t exit_code;
  std::string output;
};

Started start_installer_through_probe(const std::filesystem::path& installer,
                                      const std::vector<std::string>& program_arguments,
                                      const std::filesystem::path& record) {
  std::vector<std::string> arguments{base::win32::path_to_utf8(installer)};
  arguments.insert(arguments.end(), program_arguments.begin(), program_arguments.end());
  // The record path reaches the installer through the environment, so it is not among the
  // command-line arguments being checked.
  ChildProcess probe =
      ChildProcess::spawn({program_beside("installer_start_probe"),
                           arguments,
                           {},
                           {{"OSTREL_TEST_INSTALLER_RECORD", base::win32::path_to_utf8(record)}}})
          .value();
  const auto out = probe.take_stdout();
  // All output is read before waiting, so the probe cannot stall on a full pipe.
  std::string output = testing::read_all(out);
  return {probe.wait().value().code(), std::move(output)};
}

TEST(InstallerStart, TheShellStartsTheInstallerWithItsExactParametersAndTheProgramEnds) {
  struct Case {
    std::vector<std::string> program_arguments;
    std::string parameters;
  };
  // The fixed switches come first. The program's arguments follow /ARGS and are quoted only when
  // they hold a space or are empty.
  const std::vector<Case> table = {
      {{}, "/P /UPDATE /R /ARGS"},
      {{"ostrel://open?x=1"}, R"(/P /UPDATE /R /ARGS "ostrel://open?x=1")"},
      {{"--flag", "Zoë ü", ""}, R"(/P /UPDATE /R /ARGS --flag "Zoë ü" "")"},
  };
  for (const auto& entry : table) {
    const testing::ScratchFolder folder;
    const auto record = folder.path() / "record.txt";
    const Started started = start_installer_through_probe(program_beside("test_installer"),
                                                          entry.program_arguments, record);
    // If the exit code is wrong, the probe's own output is printed with the failure.
    EXPECT_EQ(started.exit_code, 0u) << started.output;
    const auto command_line = await_record(record);
    ASSERT_TRUE(command_line.has_value()) << entry.parameters;
    EXPECT_EQ(parameters_of(*command_line), entry.parameters);
  }
}

TEST(InstallerStart, AnInstallerTheShellCannotStartIsAnErrorNamingTheReason) {
  const testing::ScratchFolder folder;
  const Started started = start_installer_through_probe(folder.path() / "missing-installer.exe", {},
                                                        folder.path() / "r");
  // A missing installer gives exit code 1 and a one-line reason on standard output.
  EXPECT_EQ(started.exit_code, 1u);
  EXPECT_EQ(started.output, "the installer was not found\n");
}

}  // namespace
}  // namespace ostrel::components::updater
