#pragma once

// Real peers of the update component: a local release feed and download server (HTTPS with a
// certificate made here, or plain HTTP), and an HTTP proxy.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/json/json.hpp"
#include "support/background_process.hpp"
#include "support/run_tool.hpp"
#include "support/scratch_folder.hpp"

namespace ostrel::testing {

// A self-signed certificate for 127.0.0.1, made by openssl, trusted only where a test says so.
struct TestCertificate {
  std::filesystem::path certificate;
  std::filesystem::path key;

  explicit TestCertificate(const std::filesystem::path& folder)
      : certificate(folder / "cert.pem"), key(folder / "key.pem") {
    std::filesystem::create_directories(folder);
    if (run_tool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                  "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                  "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", key.string(),
                  "-out", certificate.string()}) != 0) {
      throw std::runtime_error("openssl could not make the test certificate");
    }
  }
};

// tests/integration/updater/feed_server.py, serving the routes a test sets.
class FeedServer {
 public:
  FeedServer(const std::filesystem::path& folder, const TestCertificate* tls)
      : folder_(folder), scheme_(tls ? "https" : "http") {
    std::filesystem::create_directories(folder_);
    set_routes(base::Json::object());
    std::vector<std::string> command = {
        testing::system_python(),
        std::string(OSTREL_SOURCE_DIR) + "/tests/integration/updater/feed_server.py",
        folder_.string()};
    if (tls) {
      command.insert(command.end(), {"--tls", tls->certificate.string(), tls->key.string()});
    }
    process_.emplace(command, folder_ / "server.log");
    if (!wait_for_file(folder_ / "port")) throw std::runtime_error("the feed server did not start");
    port_ = std::stoi(read_file(folder_ / "port"));
  }

  std::string url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const { return port_; }

  void set_routes(const base::Json& routes) const {
    write_file(folder_ / "routes.json.tmp", base::write_json(routes));
    std::filesystem::rename(folder_ / "routes.json.tmp", folder_ / "routes.json");
  }

  // Every request so far: {"path", "accept", "user_agent"}.
  std::vector<base::Json> requests() const {
    std::vector<base::Json> requests;
    std::ifstream log(folder_ / "requests.jsonl");
    for (std::string line; std::getline(log, line);) requests.push_back(base::Json::parse(line));
    return requests;
  }

  std::vector<std::string> requested_paths() const {
    std::vector<std::string> paths;
    for (const auto& request : requests()) paths.push_back(request["path"].get<std::string>());
    return paths;
  }

 private:
  std::filesystem::path folder_;
  std::string scheme_;
  int port_ = 0;
  std::optional<BackgroundProcess> process_;
};

// tests/integration/updater/socks_server.py: a SOCKS5 proxy that logs every tunnel.
class SocksProxy {
 public:
  explicit SocksProxy(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    process_.emplace(std::vector<std::string>{system_python(),
                                              std::string(OSTREL_SOURCE_DIR) +
                                                  "/tests/integration/updater/socks_server.py",
                                              folder_.string()},
                     folder_ / "server.log");
    if (!wait_for_file(folder_ / "port")) throw std::runtime_error("the SOCKS proxy did not start");
    port_ = std::stoi(read_file(folder_ / "port"));
  }

  int port() const { return port_; }
  std::string connections() const {
    return std::filesystem::exists(folder_ / "connections.log")
               ? read_file(folder_ / "connections.log")
               : "";
  }

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  std::optional<BackgroundProcess> process_;
};

// tinyproxy on a free port, logging every connection; with basic authentication unless the
// user is empty.
class HttpProxy {
 public:
  HttpProxy(const std::filesystem::path& folder, const std::string& user,
            const std::string& password)
      : log_(folder / "tinyproxy.log"), port_(free_tcp_port()) {
    std::filesystem::create_directories(folder);
    write_file(folder / "tinyproxy.conf",
               "Port " + std::to_string(port_) +
                   "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Connect\n" +
                   (user.empty() ? std::string() : "BasicAuth " + user + " " + password + "\n"));
    process_.emplace(
        std::vector<std::string>{"tinyproxy", "-d", "-c", (folder / "tinyproxy.conf").string()},
        log_);
    if (!wait_for_port(port_)) throw std::runtime_error("tinyproxy did not start: " + log());
  }

  int port() const { return port_; }
  std::string log() const { return std::filesystem::exists(log_) ? read_file(log_) : ""; }

 private:
  std::filesystem::path log_;
  int port_;
  std::optional<BackgroundProcess> process_;
};

// Sets environment variables for one test and restores them after.
class ScopedEnvironment {
 public:
  void set(const std::string& name, const std::string& value) {
    remember(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void unset(const std::string& name) {
    remember(name);
    unsetenv(name.c_str());
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  void remember(const std::string& name) {
    if (saved_.count(name) == 0) {
      const char* value = std::getenv(name.c_str());
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace ostrel::testing
