/*
 * Runs the services code against a real HTTP server in a child process, with an engine world to
 * drive it. ReferenceServer and its child share one folder: answers go in through a JSON file, the
 * port comes back in another, and received requests are read from a record with one JSON object
 * per line. A test checks running() before it uses url(), passes that through online() to a
 * ServicesWorld, and steps frames until the outcome shows. The log helpers then search what was
 * captured meanwhile.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "platform/consent_keys.hpp"
#include "platform/online_services.hpp"
#include "tests/free_port.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

// POSIX leaves it to the program to declare this; it is passed on so that the child gets the
// test's own environment.
extern char** environ;

namespace svctest {

/// tools/services_server.py on a free port of 127.0.0.1, stopped with the object (and by itself
/// after a minute). Every request it receives is in `requests()`.
class ReferenceServer {
 public:
  ReferenceServer(const std::filesystem::path& folder, const nlohmann::json& data,
                  std::vector<std::string> faults = {})
      : dataFile_(folder / "answers.json"), record_(folder / "requests.jsonl") {
    // An empty {} argument arrives as JSON null and is written as an empty object. The file has to
    // exist before the child is started with its path.
    setData(data.is_null() ? nlohmann::json::object() : data);
    const std::filesystem::path portFile = folder / "port";
    const std::string script =
        (std::filesystem::path(NUTMEG_ASSET_DIR).parent_path() / "tools" / "services_server.py")
            .string();
    std::vector<std::string> args{
        "python3",        script,        "--data",          dataFile_.string(), "--record",
        record_.string(), "--port-file", portFile.string(), "--lifetime",       "60"};
    for (auto& f : faults) {
      args.push_back("--fault");
      args.push_back(f);
    }
    // These pointers refer to the strings in args, so args must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // After a failed spawn, pid_ is -1: the wait below is skipped, port_ stays 0 and stop() does
    // nothing.
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The server writes the file once it listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(portFile);
      // While the file is absent or empty the extraction fails and port_ stays 0, so the loop
      // tries again until the deadline.
      if (in >> port_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~ReferenceServer() { stop(); }
  ReferenceServer(const ReferenceServer&) = delete;
  ReferenceServer& operator=(const ReferenceServer&) = delete;

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // Once the child is reaped its pid may be reused, so it is forgotten here. That also makes the
    // destructor harmless after an explicit stop().
    pid_ = -1;
  }
  // True once a port was read. stop() leaves port_ alone, so url() still names the old address
  // afterwards.
  bool running() const { return port_ > 0; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void setData(const nlohmann::json& data) {
    const auto tmp = dataFile_.string() + ".tmp";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // rename puts it in place. A reader sees the old answers or the new ones, not a half-written
    // mix.
    std::ofstream(tmp) << data.dump();
    std::filesystem::rename(tmp, dataFile_);
  }
  /// Requests received, as {"endpoint", "body", "auth"}; of one endpoint when named.
  std::vector<nlohmann::json> requests(const std::string& endpoint = "") const {
    std::vector<nlohmann::json> out;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) {
      // Parsing without exceptions turns a line still being written into a discarded value, which
      // is not an object and is skipped.
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && (endpoint.empty() || j["endpoint"] == endpoint)) out.push_back(j);
    }
    return out;
  }

 private:
  std::filesystem::path dataFile_;
  std::filesystem::path record_;
  pid_t pid_ = -1;
  int port_ = 0;
};

/// A port on 127.0.0.1 where nothing listens: one the system gave out, then closed.
inline std::string deadUrl() {
  return "http://127.0.0.1:" + std::to_string(test_support::freePort());
}

/// A world with a store and the services, stepped at 1/60 s.
struct ServicesWorld {
  // Declared before the world so that it is destroyed after it, while the store's file may still
  // be open.
  montest::TempFolder folder;
  engine::World world;
  platform::OnlineServices* services = nullptr;

  explicit ServicesWorld(platform::ServicesSettings settings, bool consent = true,
                         std::filesystem::path data = {}) {
    // Without a data folder the store lives and dies with this object. Passing the same folder to
    // two worlds in turn plays two launches of one install.
    const std::filesystem::path dir = data.empty() ? folder.path : data;
    engine::PreferenceService::install(world, dir / "prefs.db");
    // The store must be installed before store() can find it, and consent is written before the
    // services are installed so that it is there from their start.
    if (consent) store().setInt(platform::kConsentAnalyticsKey, 1);
    services =
        &platform::OnlineServices::install(world, store(), std::move(settings), dir, "test 1");
  }
  engine::PreferenceStore& store() { return engine::PreferenceService::of(world); }

  /// Frames until `done` holds (true) or a generous deadline passes (false). Returns the frames.
  long runUntil(const std::function<bool()>& done, double seconds = 20.0) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    long frames = 0;
    // The condition is tested before the first frame, so one that already holds returns 0; callers
    // therefore check for >= 0.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      world.frame(1.0f / 60.0f);
      ++frames;
      // Gives the server and the sockets real time. World time moves 1/60 s a frame whatever the
      // clock says, while the deadline is in real time.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
  }
  // Steps without sleeping, so it leaves little real time for a network answer; use runUntil to
  // wait for one.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60.0f);
  }
};

// An empty url gives offline services. Fields not set here keep their defaults.
inline platform::ServicesSettings online(const std::string& url, double timeout = 5.0) {
  platform::ServicesSettings s;
  s.url = url;
  s.timeoutSeconds = timeout;
  return s;
}

inline bool logged(const montest::LogCapture& log, const std::string& text) {
  for (const auto& l : log.lines()) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
inline int countLogged(const montest::LogCapture& log, const std::string& text) {
  int n = 0;
  for (const auto& l : log.lines()) n += l.find(text) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace svctest
