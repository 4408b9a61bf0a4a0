/*
 * Checks that web pages run in a sandbox and store their data under the identifier the fixture
 * uses. processes() reads the system's process table. web_process_ancestry() keeps the web
 * processes descending from this test process and lists their ancestors' names, nearest first. The
 * test asserts that the nearest ancestor is bwrap, then waits for the page's local storage to
 * appear in the data folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "shell_fixture.hpp"

namespace ostrel::shell {
namespace {

struct Process {
  int parent = 0;
  std::string command;
};

std::map<int, Process> processes() {
  std::map<int, Process> table;
  // Each line gives pid, parent pid and command name; reading stops at the first line that fails
  // to parse.
  std::istringstream lines(testing::run_command("ps -eo pid=,ppid=,comm="));
  int pid = 0;
  Process process;
  while (lines >> pid >> process.parent >> process.command) table[pid] = process;
  return table;
}

// The web processes started by this test, each with the commands of its ancestors.
std::vector<std::vector<std::string>> web_process_ancestry() {
  const auto table = processes();
  std::vector<std::vector<std::string>> found;
  for (const auto& [pid, process] : table) {
    // ps cuts command names to 15 characters, hence the shortened name in the match.
    if (process.command.find("WebKitWebProces") == std::string::npos) continue;
    std::vector<std::string> ancestors;
    bool ours = false;
    // Walks up the parents until pid 1 or a pid missing from the table; meeting this process on
    // the way marks the web process as started by this test.
    for (int at = process.parent; at > 1 && table.contains(at); at = table.at(at).parent) {
      if (at == ::getpid()) ours = true;
      ancestors.push_back(table.at(at).command);
    }
    if (ours) found.push_back(ancestors);
  }
  return found;
}

const std::map<std::string, std::string> PAGES = {
    {"store.html",
     "<!doctype html><script>localStorage.setItem('k', 'v'); document.title = 'stored';"
     "</script>"},
};

class GtkWebContextTest : public ShellGtkTest {
 protected:
  testing::PageServer server_{PAGES};
};

TEST_F(GtkWebContextTest, PagesRunInTheSandboxAndKeepTheirDataInTheIdentifierFolder) {
  auto window = open(
      WindowBuilder("main", url(server_.url("store.html"))).on_document_title(record_titles()));
  ASSERT_TRUE(window);
  ASSERT_EQ(wait_for_title("stored"), "");

  std::vector<std::vector<std::string>> ancestry;
  ASSERT_TRUE(testing::pump_until([&] {
    ancestry = web_process_ancestry();
    return !ancestry.empty();
  }));
  for (const auto& ancestors : ancestry) {
    ASSERT_FALSE(ancestors.empty());
    EXPECT_EQ(ancestors.front(), "bwrap");
  }

  const std::filesystem::path data =
      std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "com.ostrel.shelltest";
  EXPECT_TRUE(testing::pump_until([&] { return std::filesystem::exists(data / "localstorage"); }))
      << data;
}

}  // namespace
}  // namespace ostrel::shell
