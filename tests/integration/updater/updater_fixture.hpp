/*
 * A gtest fixture whose whole suite shares one scratch folder, one TLS certificate, one minisign
 * key pair and two feed servers, all created in SetUpTestSuite and destroyed in TearDownTestSuite.
 * SetUp clears both servers' routes and request logs, so each test starts with no routes and no
 * recorded requests. Helpers build UpdaterSettings or an Updater for given endpoint URLs, write
 * signed installers and ZIP archives under the artifacts folder, and assemble the JSON route and
 * feed values that tests hand to set_routes.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/updater/updater.hpp"
#include "support/minisign_tool.hpp"
#include "support/scratch_folder.hpp"
#include "update_peers.hpp"

namespace ostrel::components::updater {

// One HTTPS feed server, one plain HTTP server and one signing key for the whole suite; each
// test sets its own routes.
class UpdaterWithPeers : public ::testing::Test {
 protected:
  // Built once before the suite's first test and reset after its last, so every test in between
  // sees the same servers, folder and keys.
  static void SetUpTestSuite() { peers = std::make_unique<Peers>(); }
  static void TearDownTestSuite() { peers.reset(); }

  void SetUp() override {
    // Empty routes mean a route set by an earlier test cannot answer this test's requests.
    peers->https.set_routes(base::Json::object());
    peers->http.set_routes(base::Json::object());
    // Without these logs, requests() and requested_paths() start empty; std::filesystem::remove
    // returns false rather than throwing when the file is absent.
    std::filesystem::remove(peers->folder / "https" / "requests.jsonl");
    std::filesystem::remove(peers->folder / "http" / "requests.jsonl");
  }

  // Members are constructed in declaration order, so the folder exists before the certificate,
  // keys and servers use paths under it, and the certificate exists before the HTTPS server takes
  // its address; destruction runs in reverse.
  struct Peers {
    testing::ScratchFolder folder;
    testing::TestCertificate certificate{folder / "tls"};
    testing::MinisignKeys keys{folder / "keys"};
    testing::FeedServer https{folder / "https", &certificate};
    testing::FeedServer http{folder / "http", nullptr};
  };
  // An inline static member needs no definition outside the class.
  static inline std::unique_ptr<Peers> peers;

  const testing::FeedServer& server() const { return peers->https; }

  // Endpoints keep their given order; 0.1.1 is the version a feed's version is compared against,
  // and the trusted certificate lets the updater accept the HTTPS server.
  UpdaterSettings settings(const std::vector<std::string>& endpoints) const {
    UpdaterSettings settings;
    for (const auto& endpoint : endpoints)
      settings.endpoints.push_back(base::Url::parse(endpoint).value());
    settings.pubkey = peers->keys.public_key_base64();
    settings.running_version = base::parse_semver("0.1.1").value();
    settings.app_name = "Ostrel";
    settings.executable = peers->folder / "bin" / "ostrel-desktop";
    settings.http.extra_trusted_certificate = peers->certificate.certificate;
    return settings;
  }

  Updater updater(const std::vector<std::string>& endpoints) const {
    auto built = UpdaterBuilder(settings(endpoints)).build();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(built.has_value()) << built.error();
    return std::move(*built);
  }

  // An installer file with the given bytes, and its signature as a feed carries it.
  struct Signed {
    std::string path;
    std::string signature;
  };
  // Signs with the suite's keys unless another key set is given, which lets a test sign with a key
  // the updater does not trust.
  Signed signed_installer(const std::string& name, const std::string& content,
                          const std::string& trusted_comment = "timestamp:1\tfile:installer",
                          testing::MinisignFormat format = testing::MinisignFormat::Prehashed,
                          const testing::MinisignKeys* keys = nullptr) const {
    const auto path = peers->folder / "artifacts" / name;
    std::filesystem::create_directories(path.parent_path());
    testing::write_file(path, content);
    const auto& signer = keys ? *keys : peers->keys;
    return {path.string(), signer.sign_base64(path, trusted_comment, format)};
  }

  // The bytes of a ZIP archive, written by Python's zipfile, holding one file.
  std::string zip_holding(const std::string& name, const std::string& content) const {
    // Every call writes the same archive.zip, replacing the previous one; the bytes are read back
    // before returning.
    const auto archive = peers->folder / "artifacts" / "archive.zip";
    std::filesystem::create_directories(archive.parent_path());
    EXPECT_EQ(testing::run_tool({testing::system_python(), "-c",
                                 "import sys, zipfile\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                 "    z.writestr(sys.argv[2], sys.argv[3])\n",
                                 archive.string(), name, content}),
              0);
    return testing::read_file(archive);
  }

  // The document is serialized into the body; status defaults to 200.
  static base::Json json_route(const base::Json& document, int status = 200) {
    return {{"status", status}, {"body", base::write_json(document)}, {"type", "application/json"}};
  }
  static base::Json status_route(int status) {
    return {{"status", status}, {"body", "status page"}, {"type", "text/plain"}};
  }
  static base::Json file_route(const std::string& path) { return {{"file", path}}; }

  // A feed offering the version with one platform entry.
  static base::Json feed(const std::string& version, const std::string& key, const std::string& url,
                         const std::string& signature) {
    // The key names the platform entry, for example "linux-x86_64", holding that platform's
    // download URL and signature.
    return {{"version", version},
            {"notes", "Fixes"},
            {"pub_date", "2024-05-01T12:00:00Z"},
            {"platforms", {{key, {{"url", url}, {"signature", signature}}}}}};
  }
};

}  // namespace ostrel::components::updater
