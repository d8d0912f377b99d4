/*
 * Child processes are started with posix_spawnp, with no shell in between. The detached way hands
 * the child to a thread that waits for it. The capturing way reads a pipe until it closes and then
 * waits itself.
 */
#include "platform/process_spawner.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// The pointers borrow the strings in `argv`, which must outlive the result; the closing null marks
// the end for the spawn call.
std::vector<char*> cArgv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "ended abnormally";
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

bool spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) {
    spdlog::error("No program given to start");
    return false;
  }
  std::vector<char*> args = cArgv(argv);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    spdlog::error("Cannot start '{}': {}", argv[0], std::strerror(rc));
    return false;
  }
  // The thread takes copies, as `argv` may be gone by the time the program ends.
  std::thread([pid, program = argv[0]] {
    const int status = waitFor(pid);
    if (status < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
    spdlog::warn("'{}' {}", program, describeStatus(status));
  }).detach();
  return true;
}

std::optional<std::string> runAndCapture(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return std::nullopt;
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child; the dup2 copy on standard output lacks
  // that flag and stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> args = cArgv(argv);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, the read below would never reach end of file.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  // Waiting comes after reading: a child with more output than the pipe holds would block on its
  // write and never exit.
  const int status = waitFor(pid);
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

}  // namespace platform
