/*
 * Starts programs as child processes with chosen environment and output files, and waits for or
 * ends them without leaving them behind. VirtualDisplay builds on Child: it starts Xvfb, learns
 * the display number through a pipe and keeps the server until stop() or destruction. A child's
 * exit status can be collected only once, so it is stored when first seen and later calls use the
 * stored value.
 */
#include "tests/e2e/e2e_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An unset PATH counts as empty, and empty entries, which a shell would take as the current
// folder, are skipped.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
             const fs::path& output, int passFd, const fs::path& errors) {
  std::vector<std::string> env;
  // Keeps the equals sign in the name, so that an extra HOME= replaces HOME= but not HOMEPAGE=.
  auto named = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const auto& x : extraEnv) replaced = replaced || named(x) == named(entry);
    if (!replaced) env.push_back(entry);
  }
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With no separate error file, both streams open the same file on their own; append mode keeps
  // them from writing over each other.
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, (errors.empty() ? output : errors).c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (passFd == 3) {
    // dup2 onto itself would keep close-on-exec set.
    ::fcntl(passFd, F_SETFD, 0);
  } else if (passFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, passFd, 3);
  }
  // A failed start leaves pid_ at -1, which running() and finish() treat as a child that is not
  // there.
  if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Child::~Child() { stop(); }

bool Child::running() {
  // Once the child is reaped its number may go to another process, so it must not be waited for or
  // signalled again.
  if (pid_ <= 0 || exited_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    exited_ = true;
    status_ = status;
  }
  return !exited_;
}

// Gives the exit code, or -1 if the child never started, died from a signal or had to be killed
// when patience ran out.
int Child::finish(std::chrono::seconds patience) {
  const auto until = Clock::now() + patience;
  while (running() && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (running()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    exited_ = true;
    return -1;
  }
  if (pid_ <= 0) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int Child::stop(std::chrono::seconds patience, int signal) {
  if (running()) ::kill(pid_, signal);
  return finish(patience);
}

VirtualDisplay::VirtualDisplay(int width, int height, const fs::path& log) {
  int ready[2];
  // Close-on-exec keeps both ends out of the server, apart from the copy it gets as descriptor 3.
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  server_ = std::make_unique<Child>(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                               std::to_string(width) + "x" + std::to_string(height) + "x24",
                               "-nolisten", "tcp"},
      std::vector<std::string>{}, log, ready[1]);
  ::close(ready[1]);
  // The server writes its display number once it listens; the end of the pipe without one
  // means it gave up. A loaded machine may take long to get there.
  std::string number;
  const auto until = Clock::now() + std::chrono::seconds(120);
  while (server_->started() && Clock::now() < until) {
    pollfd p{ready[0], POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    char c = 0;
    // A read of 0 bytes means the server has closed its end, which shows only because the parent
    // closed its own copy first.
    if (::read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(ready[0]);
  // Without a number or a living server, name_ is left unset and the object holds no server.
  if (number.empty() || !server_->running()) {
    server_.reset();
    return;
  }
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { stop(); }

// True only when a server was held and exited with 0; a second call returns false.
bool VirtualDisplay::stop() {
  if (server_ == nullptr) return false;
  const int code = server_->stop();
  server_.reset();
  return code == 0;
}

}  // namespace e2e
