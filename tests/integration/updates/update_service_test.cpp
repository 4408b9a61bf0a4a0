/*
 * Integration tests of the update loop and update service, run inside a shell application built on
 * a FakePlatform whose ManualRuntime clock moves only when a test calls advance(). A test sets the
 * HTTPS feed server's routes, then starts either run_update_loop, with a builder that reads the
 * fixture settings and the per-test executable and a restart counter, or the service through
 * ConfiguredUpdater and start_update_check. It then advances by UPDATE_FIRST_CHECK_DELAY and
 * UPDATE_CHECK_INTERVAL. Assertions check the paths requested from the server, the texts captured
 * under the updates log target, the prompts held by RecordingMessageBoxes, and the executable's
 * bytes. A prompt stays open until the test answers or drops it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/updates/pending_update.hpp"
#include "app/updates/update_task.hpp"
#include "components/dialog/message_box.hpp"
#include "components/updater/updater_component.hpp"
#include "integration/updater/updater_fixture.hpp"
#include "shell/app.hpp"
#include "support/fake_shell/fake_shell.hpp"
#include "support/log_capture.hpp"
#include "support/read_only_folder.hpp"

namespace ostrel::app {
namespace {

using namespace std::chrono_literals;
using components::dialog::MessageBoxAnswer;
using components::dialog::MessageBoxRequest;
using components::updater::ConfiguredUpdater;
using components::updater::UpdaterBuilder;
using components::updater::UpdaterWithPeers;

// The literal is split so the hex escape ends after 7F, and the length 4 makes the constructor
// take exactly those four characters; the tests compare the replaced executable against this
// string.
const std::string NEW_PROGRAM = std::string(
                                    "\x7F"
                                    "ELF",
                                    4) +
                                " version 0.1.2";
// The log target whose records capture.texts(LOG) returns.
constexpr auto LOG = "ostrel_desktop_lib::updates";

// Keeps every message box it is asked for, with its answer, for the test to give.
class RecordingMessageBoxes final : public components::dialog::MessageBoxBackend {
 public:
  // Only the latest answer is kept, so only the most recent prompt can be answered.
  void show(MessageBoxRequest request, MessageBoxAnswer answer) override {
    shown.push_back(std::move(request));
    answer_ = std::move(answer);
  }
  // std::exchange clears the stored answer before calling it, so open() is false during the call
  // and a prompt shown from inside it keeps its own answer; open() must be true first, since
  // calling an empty std::function throws std::bad_function_call.
  void answer(bool restart_now) { std::exchange(answer_, nullptr)(restart_now); }
  // Destroys the answer without calling it; the tests show that the service then acts as if the
  // user chose Later.
  void drop() { answer_ = nullptr; }
  bool open() const { return static_cast<bool>(answer_); }

  std::vector<MessageBoxRequest> shown;

 private:
  MessageBoxAnswer answer_;
};

class UpdateService : public UpdaterWithPeers {
 protected:
  // The base SetUp runs first to clear routes and request logs; the override variable is unset so
  // that the configured endpoints are used unless a test sets it.
  void SetUp() override {
    UpdaterWithPeers::SetUp();
    environment.unset(std::string(UPDATE_URL_VARIABLE));
    shell::Builder builder;
    builder.manage(AgentBridge{});
    auto platform = std::make_unique<testing::FakePlatform>();
    // The raw pointer is taken before ownership of the platform moves into the application.
    platform_ = platform.get();
    auto built = std::move(builder).build(shell::ShellContext{.identifier = "com.ostrel.app"},
                                          std::move(platform));
    // A fatal failure in SetUp makes gtest skip the test body.
    ASSERT_TRUE(built) << built.error();
    app_.emplace(std::move(*built));
    // Prompts from the dialogs component go to the recorder shared with this fixture.
    app().manage(components::dialog::Dialogs(app(), "Ostrel", boxes_));
    std::filesystem::create_directories(executable().parent_path());
    // Tests compare the executable against this text to tell whether an update replaced it.
    testing::write_file(executable(), "the old program");
  }
  // What is still waiting holds the application; letting go of it lets the application go.
  void TearDown() override {
    boxes_->drop();
    platform_->drop_pending();
  }

  shell::AppHandle& app() { return app_->handle(); }
  std::filesystem::path executable() const { return peers->folder / "bin" / "ostrel-desktop"; }

  // The loop as the update service starts it, with the test's keys and certificate and the
  // configured endpoints given here.
  void start_loop(const std::vector<std::string>& configured) {
    // A fresh, empty PendingUpdate, so no version counts as already pending.
    app().manage(PendingUpdate{});
    run_update_loop(
        app(), {.make_builder = [this, configured]() -> tl::expected<UpdaterBuilder, std::string> {
                  auto with_executable = settings(configured);
                  with_executable.executable = installed_executable_;
                  return UpdaterBuilder(std::move(with_executable));
                },
                .restart = [this] { ++restarts_; }});
  }

  // The service as the setup step starts it, its updater configured with the test's keys,
  // certificate and release feed; the task's first wait has begun.
  void start_service() {
    // The settings use the server's /latest.json feed; the test's own PendingUpdate, if registered
    // before this call, is left in place.
    app().manage(ConfiguredUpdater(settings({server().url("/latest.json")})));
    start_update_check(*app_);
    settle();
  }

  // Moves the fake clock on, running the cycles and prompts that fall due.
  void advance(std::chrono::milliseconds duration) {
    // Due timers run first; settle then drains the work they posted or spawned.
    runtime().advance(duration);
    settle();
  }
  void settle() {
    // Both counts are computed on every pass, because + evaluates both operands; the loop ends
    // only after a pass in which neither queue ran a task, so work that either queue hands to the
    // other is not left behind.
    while (platform_->run_posted() + runtime().run_ready() > 0) {
    }
  }
  testing::ManualRuntime& runtime() { return platform_->manual_runtime(); }

  // The default trusted comment names 0.1.2, matching the feed; passing another version makes
  // signature verification fail.
  void offer_release(const std::string& comment = "timestamp:1\tversion:0.1.2") {
    const auto installer = signed_installer("ostrel-0.1.2", NEW_PROGRAM, comment);
    server().set_routes(
        {{"/latest.json", json_route(feed("0.1.2", "linux-x86_64", server().url("/ostrel-0.1.2"),
                                          installer.signature))},
         {"/ostrel-0.1.2", file_route(installer.path)}});
  }

  testing::ScopedEnvironment environment;
  testing::LogCapture capture;
  std::shared_ptr<RecordingMessageBoxes> boxes_ = std::make_shared<RecordingMessageBoxes>();
  testing::FakePlatform* platform_ = nullptr;
  std::optional<shell::App> app_;
  int restarts_ = 0;
  // The running executable as each cycle's updater is told it.
  std::filesystem::path installed_executable_ = executable();
};

// The first request comes exactly at UPDATE_FIRST_CHECK_DELAY and not 1 ms before. Because a cycle
// completes within the same fake instant, the second comes exactly one interval later. A 204
// leaves no log text and no prompt.
TEST_F(UpdateService, TheFirstCycleComesAfterTenSecondsAndTheNextOnesSixHoursAfterAnEnd) {
  server().set_routes({{"/latest.json", {{"status", 204}}}});
  start_loop({server().url("/latest.json")});
  advance(UPDATE_FIRST_CHECK_DELAY - 1ms);
  EXPECT_TRUE(server().requests().empty());
  advance(1ms);
  EXPECT_EQ(server().requests().size(), 1U);
  advance(UPDATE_CHECK_INTERVAL - 1ms);
  EXPECT_EQ(server().requests().size(), 1U);
  advance(1ms);
  EXPECT_EQ(server().requests().size(), 2U);
  EXPECT_TRUE(capture.texts(LOG).empty());
  EXPECT_TRUE(boxes_->shown.empty());
}

// A 204 from the first endpoint ends the cycle, so the 404 endpoint is never asked.
TEST_F(UpdateService, NoContentEndsTheCycleQuietlyWithoutAskingLaterEndpoints) {
  server().set_routes({{"/none.json", {{"status", 204}}}, {"/missing.json", status_route(404)}});
  start_loop({server().url("/none.json"), server().url("/missing.json")});
  advance(UPDATE_FIRST_CHECK_DELAY);
  EXPECT_EQ(server().requested_paths(), std::vector<std::string>{"/none.json"});
  EXPECT_TRUE(capture.texts(LOG).empty());
}

// Each cycle tries both failing endpoints in order and then writes a single warning: two cycles
// give four requests but only two texts.
TEST_F(UpdateService, EndpointsThatAllFailWriteOneWarnRecordPerCycle) {
  server().set_routes({{"/missing.json", status_route(404)}, {"/broken.json", status_route(500)}});
  start_loop({server().url("/missing.json"), server().url("/broken.json")});
  advance(UPDATE_FIRST_CHECK_DELAY);
  advance(UPDATE_CHECK_INTERVAL);
  EXPECT_EQ(
      server().requested_paths(),
      (std::vector<std::string>{"/missing.json", "/broken.json", "/missing.json", "/broken.json"}));
  EXPECT_EQ(capture.texts(LOG),
            (std::vector<std::string>{
                "update check failed: no release was found at the update endpoints",
                "update check failed: no release was found at the update endpoints"}));
}

TEST_F(UpdateService, TheOverrideReplacesTheConfiguredEndpointInEveryCycle) {
  server().set_routes({{"/override.json", {{"status", 204}}}, {"/latest.json", {{"status", 204}}}});
  environment.set(std::string(UPDATE_URL_VARIABLE), server().url("/override.json"));
  // The variable is set before the loop starts, but each cycle reads it again when it runs.
  start_loop({server().url("/latest.json")});
  advance(UPDATE_FIRST_CHECK_DELAY);
  advance(UPDATE_CHECK_INTERVAL);
  EXPECT_EQ(server().requested_paths(),
            (std::vector<std::string>{"/override.json", "/override.json"}));

  // It is read afresh: once unset, the configured endpoint is asked again.
  environment.unset(std::string(UPDATE_URL_VARIABLE));
  advance(UPDATE_CHECK_INTERVAL);
  EXPECT_EQ(server().requested_paths().back(), "/latest.json");
}

// The variable is changed after the loop has started; each cycle sees the value it has when the
// cycle runs.
TEST_F(UpdateService, AnOverrideThatIsNoUrlOrNoHttpsFailsTheCycleWithoutARequest) {
  server().set_routes({{"/latest.json", {{"status", 204}}}});
  start_loop({server().url("/latest.json")});
  environment.set(std::string(UPDATE_URL_VARIABLE), "not a url");
  advance(UPDATE_FIRST_CHECK_DELAY);
  environment.set(std::string(UPDATE_URL_VARIABLE), "http://127.0.0.1:1/latest.json");
  advance(UPDATE_CHECK_INTERVAL);
  // Neither cycle reaches the server: the first value does not parse and the second is refused for
  // its scheme.
  EXPECT_TRUE(server().requests().empty());
  const auto texts = capture.texts(LOG);
  ASSERT_EQ(texts.size(), 2U);
  EXPECT_TRUE(texts[0].starts_with("update check failed: ")) << texts[0];
  // Only the prefix of the first text is fixed; the parse error after it just has to be non-empty.
  EXPECT_NE(texts[0], "update check failed: ");
  EXPECT_EQ(texts[1],
            "update check failed: the update endpoint http://127.0.0.1:1/latest.json does not "
            "use https");
}

// The first cycle fetches the feed, downloads the installer and prompts. While the prompt is open
// no cycle starts. After Later, the next cycle, due within one interval, repeats the download and
// the prompt, writes a second download line, and leaves the executable unchanged.
TEST_F(UpdateService, ANewerReleaseIsDownloadedThenOfferedAndLaterOffersItAgain) {
  offer_release();
  start_loop({server().url("/latest.json")});
  advance(UPDATE_FIRST_CHECK_DELAY);
  EXPECT_EQ(capture.texts(LOG),
            std::vector<std::string>{"downloading update 0.1.2 (running 0.1.1)"});
  ASSERT_EQ(boxes_->shown.size(), 1U);
  EXPECT_EQ(boxes_->shown[0].title, "Update ready");
  EXPECT_EQ(boxes_->shown[0].message, "Ostrel 0.1.2 is ready. Restart now to finish updating?");
  EXPECT_EQ(boxes_->shown[0].first_button, "Restart now");
  EXPECT_EQ(boxes_->shown[0].second_button, "Later");

  // An open prompt holds the task: no cycle starts however long it stays open.
  advance(2 * UPDATE_CHECK_INTERVAL);
  EXPECT_EQ(server().requested_paths(),
            (std::vector<std::string>{"/latest.json", "/ostrel-0.1.2"}));

  boxes_->answer(false);
  settle();
  advance(UPDATE_CHECK_INTERVAL);
  EXPECT_EQ(server().requested_paths().size(), 4U);
  EXPECT_EQ(boxes_->shown.size(), 2U);
  EXPECT_EQ(capture.texts(LOG).size(), 2U);
  EXPECT_EQ(restarts_, 0);
  EXPECT_EQ(testing::read_file(executable()), "the old program");
}

// Dropping the answer without calling it has the same effect as Later: a second prompt one
// interval on, and no restart.
TEST_F(UpdateService, APromptThatCannotBeShownCountsAsLater) {
  offer_release();
  start_loop({server().url("/latest.json")});
  advance(UPDATE_FIRST_CHECK_DELAY);
  ASSERT_TRUE(boxes_->open());
  boxes_->drop();
  settle();
  advance(UPDATE_CHECK_INTERVAL);
  EXPECT_EQ(boxes_->shown.size(), 2U);
  EXPECT_EQ(restarts_, 0);
}

// Answering Restart now writes the downloaded bytes over the executable and counts one restart.
// Two more intervals bring no further requests.
TEST_F(UpdateService, RestartNowReplacesTheExecutableAndRestarts) {
  offer_release();
  start_loop({server().url("/latest.json")});
  advance(UPDATE_FIRST_CHECK_DELAY);
  boxes_->answer(true);
  settle();
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(testing::read_file(executable()), NEW_PROGRAM);
  EXPECT_EQ(capture.texts(LOG),
            std::vector<std::string>{"downloading update 0.1.2 (running 0.1.1)"});
  // The process would be gone: no further cycle is planned.
  advance(2 * UPDATE_CHECK_INTERVAL);
  EXPECT_EQ(server().requested_paths().size(), 2U);
}

// Three installations that cannot be updated: a read-only folder, a directory in place of the
// file, and an empty path. Each cycle asks only for the feed, writes one warning with its reason,
// and neither downloads nor prompts. The test is skipped when the read-only folder cannot be set
// up.
TEST_F(UpdateService, AnInstallationThatCannotBeUpdatedIsNeitherDownloadedNorOffered) {
  const testing::ReadOnlyFolder read_only(peers->folder / "system-bin",
                                          {{"ostrel-desktop", "the old program"}});
  if (const auto& why = read_only.unavailable()) GTEST_SKIP() << *why;
  const auto not_a_file = peers->folder / "not-a-file";
  std::filesystem::create_directories(not_a_file);
  struct Install {
    std::filesystem::path executable;
    std::string why;
  };
  const std::vector<Install> installs = {
      {read_only / "ostrel-desktop",
       "the folder " + read_only.path().string() +
           " of the executable is not writable by this user: " + read_only.refusal()},
      {not_a_file, "the executable " + not_a_file.string() + " is not a regular file"},
      {"", "the running executable's path is unknown"}};
  offer_release();
  start_loop({server().url("/latest.json")});
  std::vector<std::string> warnings;
  for (const Install& install : installs) {
    installed_executable_ = install.executable;
    // warnings is empty only on the first pass, so the first cycle waits UPDATE_FIRST_CHECK_DELAY
    // and each later cycle UPDATE_CHECK_INTERVAL.
    advance(warnings.empty() ? std::chrono::milliseconds(UPDATE_FIRST_CHECK_DELAY)
                             : std::chrono::milliseconds(UPDATE_CHECK_INTERVAL));
    warnings.push_back("update check failed: this installation cannot be updated: " + install.why);
  }
  EXPECT_EQ(capture.texts(LOG), warnings);
  EXPECT_EQ(server().requested_paths(), std::vector<std::string>(installs.size(), "/latest.json"));
  EXPECT_TRUE(boxes_->shown.empty());
  // The file in the read-only folder is never touched.
  EXPECT_EQ(testing::read_file(read_only / "ostrel-desktop"), "the old program");
}

TEST_F(UpdateService, AnInstallerThatFailsVerificationWritesOneWarnRecordAndNoPrompt) {
  // The signature's trusted comment names 0.1.3 while the feed says 0.1.2, so the download happens
  // and is logged, then verification fails with a single warning.
  offer_release("timestamp:1\tversion:0.1.3");
  start_loop({server().url("/latest.json")});
  advance(UPDATE_FIRST_CHECK_DELAY);
  EXPECT_TRUE(boxes_->shown.empty());
  EXPECT_EQ(capture.texts(LOG),
            (std::vector<std::string>{
                "downloading update 0.1.2 (running 0.1.1)",
                "update check failed: the update signature check failed: the signature is for "
                "version 0.1.3 but the release is 0.1.2"}));
}

// start_service registers its own PendingUpdate, which holds neither the release's version nor the
// empty string, so the release is downloaded and offered.
TEST_F(UpdateService, TheServiceStartsWithAnEmptyPendingUpdateSoTheNewerReleaseIsOffered) {
  offer_release();
  start_service();
  const PendingUpdate* pending = app().try_state<PendingUpdate>();
  ASSERT_NE(pending, nullptr);
  EXPECT_FALSE(pending->holds("0.1.2"));
  EXPECT_FALSE(pending->holds(""));
  advance(UPDATE_FIRST_CHECK_DELAY);
  EXPECT_EQ(server().requested_paths(),
            (std::vector<std::string>{"/latest.json", "/ostrel-0.1.2"}));
  EXPECT_EQ(boxes_->shown.size(), 1U);
}

// The program records no pending version; a value registered before the service starts stays
// and stands for one it would have recorded.
struct PendingCase {
  // The value registered before the service starts.
  std::string pending;
  // Expected server paths after the first two cycles, in order.
  std::vector<std::string> requested;
  std::vector<std::string> records;
  std::size_t prompts;
};
// gtest prints each case by its pending value rather than as raw bytes.
void PrintTo(const PendingCase& c, std::ostream* out) { *out << "pending \"" << c.pending << '"'; }

class PendingVersion : public UpdateService, public ::testing::WithParamInterface<PendingCase> {};

// Only an exact "0.1.2" makes both cycles stop after the feed, with no download, log or prompt.
// "v0.1.2" and "0.1.2+1" differ byte for byte, so the release is downloaded and offered, and the
// open prompt keeps the second cycle from starting. In every case the registered value is still
// held at the end.
TEST_P(PendingVersion, OnlyTheFoundVersionByteForByteEndsTheCycleQuietlyBeforeTheDownload) {
  const PendingCase& c = GetParam();
  offer_release();
  app().manage(PendingUpdate(c.pending));
  start_service();
  advance(UPDATE_FIRST_CHECK_DELAY);
  advance(UPDATE_CHECK_INTERVAL);
  EXPECT_EQ(server().requested_paths(), c.requested);
  EXPECT_EQ(capture.texts(LOG), c.records);
  EXPECT_EQ(boxes_->shown.size(), c.prompts);
  EXPECT_TRUE(app().state<PendingUpdate>().holds(c.pending));
}

// Quiet cycles ask the feed and end there, the next one too; an offered release holds the task
// at its prompt.
INSTANTIATE_TEST_SUITE_P(
    UpdateService, PendingVersion,
    ::testing::Values(PendingCase{"0.1.2", {"/latest.json", "/latest.json"}, {}, 0},
                      PendingCase{"v0.1.2",
                                  {"/latest.json", "/ostrel-0.1.2"},
                                  {"downloading update 0.1.2 (running 0.1.1)"},
                                  1},
                      PendingCase{"0.1.2+1",
                                  {"/latest.json", "/ostrel-0.1.2"},
                                  {"downloading update 0.1.2 (running 0.1.1)"},
                                  1}));

}  // namespace
}  // namespace ostrel::app
