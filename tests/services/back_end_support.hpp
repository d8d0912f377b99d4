#pragma once

// PostgreSQL, ClickHouse and the back end, each started in a temporary folder of its own on
// 127.0.0.1 and a free port, stopped (and the folder removed) with its object. For the back
// end's tests and its benchmark.
//
// PostgreSQL refuses to run as root: run as root (CI is), its folder is given to the
// unprivileged user "nobody" and initdb, pg_ctl and the server run as that user through
// setpriv. ClickHouse runs as whoever runs the test.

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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/free_port.hpp"
#include "tests/temp_folder.hpp"

extern char** environ;

namespace backend_test {

using test_support::freePort;

/// Starts `args`, its output to `log` (appended); returns the pid, or -1.
inline pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

/// Ends a child at once (SIGKILL, as a crash would) and reaps it.
inline void killChild(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

/// Runs `args` to the end; returns the exit code (-1 when it could not start or was killed).
inline int run(const std::vector<std::string>& args, const std::filesystem::path& log) {
  const pid_t pid = spawn(args, log);
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Polls `ready` every few milliseconds until it holds or `seconds` pass.
template <class Ready>
bool waitFor(Ready ready, double seconds = 60.0) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

/// The folder of PostgreSQL's programs (initdb, pg_ctl), or empty when it is not installed.
inline std::filesystem::path postgresBin() {
  std::error_code ec;
  std::filesystem::path best;
  if (std::filesystem::exists("/usr/lib/postgresql", ec)) {
    for (const auto& v : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
      if (std::filesystem::exists(v.path() / "bin" / "initdb")) best = v.path() / "bin";
  }
  return best;
}

/// A PostgreSQL server of the test's own.
class Postgres {
 public:
  Postgres() : folder_(test_support::makeUniqueFolder("nutmeg-pg")) {
    bin_ = postgresBin();
    if (bin_.empty()) {
      why_ = "PostgreSQL is not installed (scripts/install-deps installs it)";
      return;
    }
    if (::geteuid() == 0) {
      // The server's own user: the folder becomes nobody's, reachable through /tmp.
      if (::chown(folder_.c_str(), 65534, 65534) != 0) {
        why_ = "cannot give " + folder_.string() + " to the user nobody";
        return;
      }
      asUser_ = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    std::vector<std::string> init = asUser_;
    for (const std::string& a :
         {(bin_ / "initdb").string(), std::string("-D"), data().string(), std::string("-U"),
          std::string("nutmeg"), std::string("--auth=trust"), std::string("-E"),
          std::string("UTF8"), std::string("--no-sync")})
      init.push_back(a);
    if (run(init, log()) != 0) {
      why_ = "initdb failed: " + readText(log());
      return;
    }
    port_ = freePort();
    start();
  }
  ~Postgres() {
    stop(false);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  Postgres(const Postgres&) = delete;
  Postgres& operator=(const Postgres&) = delete;

  /// Starts the server (again) on the same folder and port; true once it takes connections.
  bool start() {
    std::vector<std::string> args = asUser_;
    for (const std::string& a :
         {(bin_ / "pg_ctl").string(), std::string("-D"), data().string(), std::string("-l"),
          (folder_ / "server.log").string(), std::string("-w"), std::string("-t"),
          std::string("60"), std::string("-o"),
          "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
              " -c unix_socket_directories=" + folder_.string() +
              " -c fsync=off -c full_page_writes=off -c max_connections=200",
          std::string("start")})
      args.push_back(a);
    running_ = run(args, log()) == 0;
    if (!running_) why_ = "pg_ctl start failed: " + readText(folder_ / "server.log");
    return running_;
  }
  /// Stops it; `kill`: at once, as a crash would (pg_ctl's immediate mode).
  void stop(bool kill) {
    if (!running_) return;
    std::vector<std::string> args = asUser_;
    for (const std::string& a :
         {(bin_ / "pg_ctl").string(), std::string("-D"), data().string(), std::string("-m"),
          std::string(kill ? "immediate" : "fast"), std::string("-w"), std::string("stop")})
      args.push_back(a);
    run(args, log());
    running_ = false;
  }
  bool running() const { return running_; }
  /// Why it is not running.
  const std::string& why() const { return why_; }
  std::string conninfo() const {
    return "host=127.0.0.1 port=" + std::to_string(port_) +
           " dbname=postgres user=nutmeg connect_timeout=5";
  }

 private:
  std::filesystem::path data() const { return folder_ / "data"; }
  std::filesystem::path log() const { return folder_ / "ctl.log"; }

  std::filesystem::path folder_;
  std::filesystem::path bin_;
  std::vector<std::string> asUser_;
  int port_ = 0;
  bool running_ = false;
  std::string why_;
};

/// A ClickHouse server of the test's own, from a config file in its folder.
class Clickhouse {
 public:
  Clickhouse() : folder_(test_support::makeUniqueFolder("nutmeg-ch")) {
    if (::access("/usr/bin/clickhouse", X_OK) != 0 &&
        ::access("/usr/sbin/clickhouse-server", X_OK) != 0) {
      why_ = "clickhouse-server is not installed (scripts/install-deps installs it)";
      return;
    }
    httpPort_ = freePort();
    const int tcpPort = freePort();
    const std::string dir = folder_.string() + "/";
    std::ofstream(folder_ / "users.xml")
        << "<?xml version=\"1.0\"?>\n<yandex><profiles><default><max_memory_usage>2000000000"
           "</max_memory_usage></default></profiles><users><default><password></password>"
           "<networks><ip>127.0.0.1</ip></networks><profile>default</profile><quota>default"
           "</quota></default></users><quotas><default></default></quotas></yandex>\n";
    std::ofstream(folder_ / "config.xml")
        << "<?xml version=\"1.0\"?>\n<yandex><logger><level>warning</level><log>" << dir
        << "server.log</log><errorlog>" << dir << "error.log</errorlog><console>0</console>"
        << "</logger><listen_host>127.0.0.1</listen_host><http_port>" << httpPort_
        << "</http_port><tcp_port>" << tcpPort << "</tcp_port><path>" << dir << "data/</path>"
        << "<tmp_path>" << dir << "tmp/</tmp_path><user_files_path>" << dir
        << "user_files/</user_files_path><format_schema_path>" << dir
        << "format_schemas/</format_schema_path><users_config>" << dir
        << "users.xml</users_config><default_profile>default</default_profile>"
        << "<default_database>default</default_database><mark_cache_size>5368709"
        << "</mark_cache_size><uncompressed_cache_size>8589934</uncompressed_cache_size>"
        << "<max_concurrent_queries>100</max_concurrent_queries></yandex>\n";
    start();
  }
  ~Clickhouse() {
    kill();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  Clickhouse(const Clickhouse&) = delete;
  Clickhouse& operator=(const Clickhouse&) = delete;

  /// Starts it (again) on the same folder and port; true once it answers.
  bool start() {
    const std::string server = ::access("/usr/bin/clickhouse", X_OK) == 0
                                   ? "/usr/bin/clickhouse"
                                   : "/usr/sbin/clickhouse-server";
    std::vector<std::string> args{server};
    if (server == "/usr/bin/clickhouse") args.push_back("server");
    args.push_back("--config-file=" + (folder_ / "config.xml").string());
    pid_ = spawn(args, folder_ / "out.log");
    // Ready once its port takes a connection.
    const bool up = pid_ > 0 && waitFor([this] {
                      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                      sockaddr_in a{};
                      a.sin_family = AF_INET;
                      a.sin_port = htons(static_cast<uint16_t>(httpPort_));
                      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                      const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                      ::close(fd);
                      int status = 0;
                      if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
                      return ok || pid_ < 0;
                    });
    if (!up || pid_ < 0) {
      why_ = "clickhouse-server did not start: " + readText(folder_ / "error.log") +
             readText(folder_ / "out.log");
      kill();
      return false;
    }
    return true;
  }
  /// Ends it at once (SIGKILL), as a crash would.
  void kill() { killChild(pid_); }
  bool running() const { return pid_ > 0; }
  const std::string& why() const { return why_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }

 private:
  std::filesystem::path folder_;
  int httpPort_ = 0;
  pid_t pid_ = -1;
  std::string why_;
};

/// The back end (nutmeg-services serve) on a free port, over the two databases.
class BackEnd {
 public:
  BackEnd(const std::string& postgres, const std::string& clickhouse,
          const std::filesystem::path& folder, int threads = 4)
      : postgres_(postgres), clickhouse_(clickhouse), folder_(folder), threads_(threads) {
    start();
  }
  ~BackEnd() { kill(); }
  BackEnd(const BackEnd&) = delete;
  BackEnd& operator=(const BackEnd&) = delete;

  bool start() {
    const std::filesystem::path portFile = folder_ / "back-end.port";
    std::error_code ec;
    std::filesystem::remove(portFile, ec);
    pid_ = spawn({NUTMEG_SERVICES_BINARY, "--postgres", postgres_, "--clickhouse", clickhouse_,
                  "serve", "--listen", "127.0.0.1:" + std::to_string(port_), "--threads",
                  std::to_string(threads_), "--port-file", portFile.string()},
                 log());
    const bool up = pid_ > 0 && waitFor([&] {
                      std::ifstream in(portFile);
                      int p = 0;
                      if (in >> p) port_ = p;
                      int status = 0;
                      if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
                      return p > 0 || pid_ < 0;
                    });
    return up && pid_ > 0;
  }
  void kill() { killChild(pid_); }
  bool running() const { return pid_ > 0; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::filesystem::path log() const { return folder_ / "back-end.log"; }

  /// Runs the studio's command line ("switch BannerAd false"); returns its exit code and output.
  int studio(const std::vector<std::string>& args, std::string* out = nullptr) const {
    std::vector<std::string> all{NUTMEG_SERVICES_BINARY, "--postgres", postgres_, "--clickhouse",
                                 clickhouse_};
    all.insert(all.end(), args.begin(), args.end());
    const std::filesystem::path log = folder_ / "studio.log";
    std::error_code ec;
    std::filesystem::remove(log, ec);
    const int code = run(all, log);
    if (out != nullptr) *out = readText(log);
    return code;
  }

 private:
  std::string postgres_;
  std::string clickhouse_;
  std::filesystem::path folder_;
  int threads_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace backend_test
