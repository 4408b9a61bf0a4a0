#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "support/log_capture.hpp"
#include "support/read_only_folder.hpp"
#include "updater_fixture.hpp"

namespace ostrel::components::updater {
namespace {

using testing::MinisignFormat;

const std::string INSTALLER = std::string(
                                  "\x7F"
                                  "ELF",
                                  4) +
                              " the new program";

class UpdateDownload : public UpdaterWithPeers {
 protected:
  // Serves the installer and a feed for `version` whose entry points at it.
  FoundUpdate offer(const Signed& installer, const std::string& version = "0.1.2",
                    const testing::FeedServer* download_server = nullptr) {
    const auto& files = download_server ? *download_server : server();
    files.set_routes({{"/app.bin", file_route(installer.path)}});
    server().set_routes(
        {{"/latest.json",
          json_route(feed(version, "linux-x86_64", files.url("/app.bin"), installer.signature))},
         {"/app.bin", file_route(installer.path)}});
    auto found = updater({server().url("/latest.json")}).check();
    EXPECT_TRUE(found.has_value() && found->has_value());
    return std::move(**found);
  }

  static std::string text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
  }
};

TEST_F(UpdateDownload, DownloadsAndVerifiesPrehashedAndLegacySignatures) {
  for (const auto format : {MinisignFormat::Prehashed, MinisignFormat::Legacy}) {
    const FoundUpdate update =
        offer(signed_installer("app.bin", INSTALLER, "timestamp:1\tversion:0.1.2", format));
    std::size_t received = 0;
    std::optional<std::uint64_t> announced;
    bool finished = false;
    const auto bytes = update.download(
        [&](std::size_t chunk, std::optional<std::uint64_t> total) {
          received += chunk;
          announced = total;
        },
        [&] { finished = true; });
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ(text(*bytes), INSTALLER);
    EXPECT_EQ(received, INSTALLER.size());
    EXPECT_EQ(announced, INSTALLER.size());
    EXPECT_TRUE(finished);
    EXPECT_TRUE(update.verify(*bytes).has_value());
  }
  const auto requests = server().requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back()["path"], "/app.bin");
  EXPECT_EQ(requests.back()["accept"], "application/octet-stream");
}

TEST_F(UpdateDownload, AnInstallerSignedWithAnotherKeyFailsWithAKeyIdError) {
  const testing::MinisignKeys other(peers->folder / "other-keys");
  const FoundUpdate update = offer(
      signed_installer("app.bin", INSTALLER, "timestamp:1", MinisignFormat::Prehashed, &other));
  const auto bytes = update.download({}, {});
  ASSERT_FALSE(bytes.has_value());
  EXPECT_TRUE(bytes.error().starts_with(
      "the update signature check failed: the signature was made with key id "))
      << bytes.error();
}

TEST_F(UpdateDownload, ASignatureForAnotherVersionFails) {
  const FoundUpdate update =
      offer(signed_installer("app.bin", INSTALLER, "timestamp:1\tversion:0.1.3"));
  const auto bytes = update.download({}, {});
  ASSERT_FALSE(bytes.has_value());
  EXPECT_EQ(bytes.error(),
            "the update signature check failed: the signature is for version 0.1.3 but the "
            "release is 0.1.2");
}

TEST_F(UpdateDownload, AChangedInstallerFailsVerification) {
  const auto installer = signed_installer("app.bin", INSTALLER);
  const FoundUpdate update = offer(installer);
  testing::write_file(installer.path, INSTALLER + "tampered");
  const auto bytes = update.download({}, {});
  ASSERT_FALSE(bytes.has_value());
  EXPECT_EQ(bytes.error(),
            "the update signature check failed: the signature does not match the file");
}

TEST_F(UpdateDownload, AnHttpDownloadUrlWarnsAndProceeds) {
  const testing::LogCapture capture;
  const FoundUpdate update = offer(signed_installer("app.bin", INSTALLER), "0.1.2", &peers->http);
  const auto bytes = update.download({}, {});
  ASSERT_TRUE(bytes.has_value()) << bytes.error();
  EXPECT_EQ(text(*bytes), INSTALLER);
  std::vector<std::string> warnings;
  for (const auto& record : capture.records()) {
    if (record.level == spdlog::level::warn) warnings.push_back(record.target + ": " + record.text);
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"ostrel_components::updater: the installer is "
                                               "downloaded from " +
                                               peers->http.url("/app.bin") +
                                               " without https; only its signature protects it"});
}

TEST_F(UpdateDownload, AStatusOutsideSuccessFailsTheDownload) {
  const FoundUpdate update = offer(signed_installer("app.bin", INSTALLER));
  server().set_routes({{"/app.bin", status_route(404)}});
  const auto bytes = update.download({}, {});
  ASSERT_FALSE(bytes.has_value());
  EXPECT_EQ(bytes.error(), "Download request failed with status: 404");
}

class UpdateInstall : public UpdateDownload {
 protected:
  void SetUp() override {
    UpdateDownload::SetUp();
    std::filesystem::create_directories(executable().parent_path());
    testing::write_file(executable(), "the old program");
  }
  std::filesystem::path executable() const { return peers->folder / "bin" / "ostrel-desktop"; }

  // The hook records the executable's content and that of every other file beside it.
  Updater hooked_updater(std::vector<std::string>& events,
                         const std::filesystem::path& executable_path) const {
    UpdaterSettings with_executable = settings({server().url("/latest.json")});
    with_executable.executable = executable_path;
    UpdaterBuilder builder(std::move(with_executable));
    builder.on_before_exit([&events, executable_path] {
      std::string seen = "hook sees " + testing::read_file(executable_path);
      std::set<std::filesystem::path> files(
          std::filesystem::directory_iterator(executable_path.parent_path()), {});
      for (const auto& file : files) {
        if (file != executable_path) seen += ", beside it " + testing::read_file(file);
      }
      events.push_back(seen);
    });
    return std::move(builder).build().value();
  }
  Updater hooked_updater(std::vector<std::string>& events) const {
    return hooked_updater(events, executable());
  }
};

TEST_F(UpdateInstall, TheNewExecutableReplacesTheRunningOneAfterTheHook) {
  const auto installer = signed_installer("app.bin", INSTALLER);
  offer(installer);
  std::vector<std::string> events;
  const auto found = hooked_updater(events).check().value();
  ASSERT_TRUE(found.has_value());
  const auto bytes = found->download({}, {}).value();
  ASSERT_TRUE(found->verify(bytes).has_value());
  const auto installed = found->install(bytes);
  ASSERT_TRUE(installed.has_value()) << installed.error();
  // The new executable was written beside the old one before the hook ran.
  EXPECT_EQ(events,
            std::vector<std::string>{"hook sees the old program, beside it " + INSTALLER});
  EXPECT_EQ(testing::read_file(executable()), INSTALLER);
  struct stat status {};
  ASSERT_EQ(::stat(executable().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0755U);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(executable().parent_path()), {}),
            1);
}

TEST_F(UpdateInstall, ANewExecutableThatCannotBeWrittenStopsNothing) {
  const testing::ReadOnlyFolder read_only(peers->folder / "read-only-bin",
                                          {{"ostrel-desktop", "the old program"}});
  if (const auto& why = read_only.unavailable()) GTEST_SKIP() << *why;
  offer(signed_installer("app.bin", INSTALLER));
  std::vector<std::string> events;
  const auto found = hooked_updater(events, read_only / "ostrel-desktop").check().value();
  const auto bytes = found->download({}, {}).value();
  const auto installed = found->install(bytes);
  ASSERT_FALSE(installed.has_value());
  EXPECT_TRUE(installed.error().starts_with("cannot create a file beside " +
                                            (read_only / "ostrel-desktop").string()))
      << installed.error();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(testing::read_file(read_only / "ostrel-desktop"), "the old program");
}

TEST_F(UpdateInstall, BytesThatAreNoInstallerFailBeforeTheHook) {
  const auto installer = signed_installer("app.bin", "#!/bin/sh\necho not an installer\n");
  offer(installer);
  std::vector<std::string> events;
  const auto found = hooked_updater(events).check().value();
  const auto bytes = found->download({}, {}).value();
  const auto installed = found->install(bytes);
  ASSERT_FALSE(installed.has_value());
  EXPECT_EQ(installed.error(), "the downloaded file is not an installer");
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(testing::read_file(executable()), "the old program");
}

TEST_F(UpdateInstall, AWindowsInstallerPlainOrZippedFindsNothingToStartItHere) {
  const testing::ScratchFolder temp;
  setenv("TMPDIR", temp.path().c_str(), 1);
  for (const std::string& content :
       {std::string("MZ nsis installer"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 msi"),
        zip_holding("Ostrel_0.1.2_x64-setup.exe", "MZ zipped installer")}) {
    offer(signed_installer("setup.bin", content));
    std::vector<std::string> events;
    const auto found = hooked_updater(events).check().value();
    const auto bytes = found->download({}, {}).value();
    const auto installed = found->install(bytes);
    ASSERT_FALSE(installed.has_value());
    EXPECT_EQ(installed.error(), "no application is associated with the installer");
    EXPECT_EQ(events.size(), 1U);
  }
  unsetenv("TMPDIR");
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
  EXPECT_EQ(testing::read_file(executable()), "the old program");
}

}  // namespace
}  // namespace ostrel::components::updater
