/*
 * Tests that register a URL scheme handler with register_scheme_handler in a fresh home folder.
 * They then check the result with the installed desktop tools (xdg-mime, xdg-open,
 * desktop-file-validate, gio), each run as a child process. The fixture gives each test its own
 * data and configuration folders and an environment whose HOME and XDG variables point only inside
 * that folder. A shell script named ostrel writes the arguments it was started with to record_,
 * and recorded() waits for that file and splits it. Further tests check that the user's
 * mimeapps.list keeps its other lines, its mode and its link, and that the error paths report the
 * file or tool at fault.
 */
#include "components/deep_link/xdg_registration.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/process/child_process.hpp"
#include "components/deep_link/desktop_database.hpp"
#include "integration/support/temp_folder.hpp"

namespace ostrel::components::deep_link {
namespace {

using Clock = std::chrono::steady_clock;

// Upper bound on waiting for the record file to appear.
constexpr auto GENEROUS = std::chrono::seconds(20);
constexpr std::string_view IDENTIFIER = "com.ostrel.test";

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the missing parent folders first, so tests may write anywhere under root_.
void write_text(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// exit_code is -1 when the tool is not installed, cannot start or ends by a signal; output holds
// standard output only.
struct ToolRun {
  int exit_code = -1;
  std::string output;
};

// A fresh user: its own data and configuration folders, no desktop session, no bus.
class XdgRegistration : public ::testing::Test {
 protected:
  XdgLocations locations() const {
    return {.applications_folder = data_home_ / "applications",
            .mime_apps_list = config_home_ / "mimeapps.list"};
  }

  // A stand-in for the program that writes the arguments it was started with, NUL-separated.
  std::filesystem::path recorder_in(const std::filesystem::path& folder) const {
    // The script writes to a ".part" file and then renames it. recorded() waits only for record_
    // to exist, so it never reads a half-written file.
    const auto script = folder / "ostrel";
    write_text(script, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record_.native() + ".part'\nmv '" +
                           record_.native() + ".part' '" + record_.native() + "'\n");
    // The script must be executable for the tools to start it.
    std::filesystem::permissions(script, std::filesystem::perms(0755));
    return script;
  }

  ToolRun run(const std::string& tool, std::vector<std::string> arguments) const {
    // A tool that is not installed gives a result with code -1 and a message instead of a spawn
    // error.
    const auto program = find_on_path(tool);
    if (!program) return {.exit_code = -1, .output = tool + " is not installed"};
    auto child =
        base::ChildProcess::spawn({*program, std::move(arguments), root_.path(), environment()});
    if (!child) return {.exit_code = -1, .output = child.error()};
    base::UniqueFd out = child->take_stdout();
    std::string output;
    char buffer[4096];
    ssize_t count = 0;
    // Standard output is read to its end before the wait, so a tool with much output cannot block
    // on a full pipe.
    while ((count = ::read(out.get(), buffer, sizeof buffer)) > 0) {
      output.append(buffer, static_cast<std::size_t>(count));
    }
    const auto status = child->wait();
    return {.exit_code = status ? status->code().value_or(-1) : -1, .output = output};
  }

  // The arguments the recorder was started with, once it has run.
  std::optional<std::vector<std::string>> recorded() const {
    const auto deadline = Clock::now() + GENEROUS;
    // Checks for the file every 20 ms until GENEROUS has passed.
    while (!std::filesystem::exists(record_)) {
      if (Clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> arguments;
    std::string text = read_text(record_);
    std::size_t start = 0;
    // Each argument ends with a NUL, so anything after the last one is dropped; "a\0b\0" gives
    // {"a", "b"}.
    for (auto end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
      arguments.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }

  // These override inherited values. HOME and every XDG folder point inside root_, so the tools
  // read and write only this test's files, and the session and display variables are emptied or
  // pointed elsewhere.
  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"HOME", root_.path()},
            {"XDG_DATA_HOME", data_home_},
            {"XDG_CONFIG_HOME", config_home_},
            {"XDG_DATA_DIRS", (root_.path() / "system").native()},
            {"XDG_CONFIG_DIRS", (root_.path() / "system-config").native()},
            {"XDG_CURRENT_DESKTOP", ""},
            {"DESKTOP_SESSION", ""},
            {"DISPLAY", ":31999"},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
            {"BROWSER", ""}};
  }

  testing::TempFolder root_;
  // Members are initialised in declaration order, so root_ exists before these paths are built
  // from it.
  std::filesystem::path data_home_ = root_.path() / "data";
  std::filesystem::path config_home_ = root_.path() / "config";
  std::filesystem::path record_ = root_.path() / "record";
};

TEST_F(XdgRegistration, MakesTheProgramTheDefaultHandlerThatXdgOpenStarts) {
  const auto program = recorder_in(root_.path() / "bin");
  ASSERT_TRUE(register_scheme_handler(locations(), {std::string(IDENTIFIER), "Ostrel", program},
                                      {"ostrel"}, "ostrel"));

  // xdg-mime reads the default from the mimeapps.list under XDG_CONFIG_HOME.
  const ToolRun query = run("xdg-mime", {"query", "default", "x-scheme-handler/ostrel"});
  EXPECT_EQ(query.exit_code, 0);
  EXPECT_EQ(query.output, "com.ostrel.test.desktop\n");
  // The registration is expected to leave mimeinfo.cache in the applications folder.
  EXPECT_TRUE(std::filesystem::exists(locations().applications_folder / "mimeinfo.cache"));

  // A URL with a path, query and fragment must reach the program as one unchanged argument.
  const ToolRun open = run("xdg-open", {"ostrel://x/y?a=1#b"});
  EXPECT_EQ(open.exit_code, 0) << open.output;
  EXPECT_EQ(recorded(), std::vector<std::string>{"ostrel://x/y?a=1#b"});
}

TEST_F(XdgRegistration, EntryIsValidAndGioStartsAPathThatNeedsQuoting) {
  // No '%': GLib looks for the program before it undoes the "%%" escape, so it cannot start a
  // program whose path holds one, however the entry is written.
  const auto program = recorder_in(root_.path() / "odd $dir \"q\" it's (x)");
  ASSERT_TRUE(register_scheme_handler(locations(), {std::string(IDENTIFIER), "Ostrel", program},
                                      {"ostrel"}, "ostrel"));
  const auto entry = locations().applications_folder / "com.ostrel.test.desktop";

  // A clean entry makes the validator exit with 0 and print nothing, warnings included.
  const ToolRun validate = run("desktop-file-validate", {entry.native()});
  EXPECT_EQ(validate.exit_code, 0) << validate.output;
  EXPECT_EQ(validate.output, "");

  // The space in the URL must not split it into two arguments.
  const ToolRun open = run("gio", {"open", "ostrel://open?q=a b"});
  EXPECT_EQ(open.exit_code, 0) << open.output;
  EXPECT_EQ(recorded(), std::vector<std::string>{"ostrel://open?q=a b"});
}

TEST_F(XdgRegistration, KeepsTheUsersOtherAssociationsAndFilePermissions) {
  // Other defaults, an older ostrel handler and a second section, all of which must survive.
  const std::string before =
      "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/ostrel=old.desktop\n"
      "\n[Added Associations]\ntext/plain=vim.desktop;\n";
  write_text(locations().mime_apps_list, before);
  ::chmod(locations().mime_apps_list.c_str(), 0600);

  ASSERT_TRUE(register_scheme_handler(locations(),
                                      {std::string(IDENTIFIER), "Ostrel", "/opt/ostrel/ostrel"},
                                      {"ostrel"}, "ostrel"));
  // Only the ostrel line changes, in place; the other lines keep their text and order.
  EXPECT_EQ(read_text(locations().mime_apps_list),
            "[Default Applications]\ntext/html=firefox.desktop\n"
            "x-scheme-handler/ostrel=com.ostrel.test.desktop\n"
            "\n[Added Associations]\ntext/plain=vim.desktop;\n");
  struct stat info {};
  ASSERT_EQ(::stat(locations().mime_apps_list.c_str(), &info), 0);
  // The file keeps its 0600 mode after being rewritten.
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  // Only mimeapps.list may remain, so no file used while writing is left behind.
  for (const auto& file : std::filesystem::directory_iterator(config_home_)) {
    EXPECT_EQ(file.path().filename(), "mimeapps.list") << "left behind: " << file.path();
  }
}

TEST_F(XdgRegistration, ListThatIsALinkKeepsTheLink) {
  const auto real = root_.path() / "dotfiles" / "mimeapps.list";
  write_text(real, "[Default Applications]\ntext/html=firefox.desktop\n");
  std::filesystem::create_directories(config_home_);
  // The list is a link to a file in another folder.
  std::filesystem::create_symlink(real, locations().mime_apps_list);

  ASSERT_TRUE(register_scheme_handler(locations(),
                                      {std::string(IDENTIFIER), "Ostrel", "/opt/ostrel/ostrel"},
                                      {"ostrel"}, "ostrel"));
  // The link stays a link, and the new line lands in the file it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(locations().mime_apps_list));
  EXPECT_EQ(read_text(real),
            "[Default Applications]\ntext/html=firefox.desktop\n"
            "x-scheme-handler/ostrel=com.ostrel.test.desktop\n");
}

TEST_F(XdgRegistration, UnreadableListStopsTheRegistrationBeforeAnythingIsWritten) {
  // A folder where the list should be makes reading it fail.
  std::filesystem::create_directories(locations().mime_apps_list);
  const auto registered = register_scheme_handler(
      locations(), {std::string(IDENTIFIER), "Ostrel", "/opt/ostrel/ostrel"}, {"ostrel"}, "ostrel");
  ASSERT_FALSE(registered);
  EXPECT_NE(registered.error().find("mimeapps.list"), std::string::npos) << registered.error();
  EXPECT_TRUE(std::filesystem::is_directory(locations().mime_apps_list));
  // The applications folder was never created, so the failure stopped the registration before the
  // entry was written.
  EXPECT_FALSE(std::filesystem::exists(locations().applications_folder));
}

// Given a file instead of a folder, the tool fails, and the error names update-desktop-database.
TEST(RefreshDesktopDatabase, ReportsAToolThatCannotRun) {
  testing::TempFolder folder;
  const auto file = folder.path() / "file";
  write_text(file, "not a folder");
  const auto refreshed = refresh_desktop_database(file);
  ASSERT_FALSE(refreshed);
  EXPECT_NE(refreshed.error().find("update-desktop-database failed"), std::string::npos)
      << refreshed.error();
}

}  // namespace
}  // namespace ostrel::components::deep_link
