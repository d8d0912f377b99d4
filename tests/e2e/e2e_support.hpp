#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

/// Whether `program` is an executable somewhere on PATH.
bool onPath(const std::string& program);

/// The whole of a text file ("" when it cannot be read).
std::string readFile(const std::filesystem::path& file);

/// A child process started from an argument vector, its output streams going to files.
/// One still running when the object goes is asked to end (SIGTERM) and waited for, so that it
/// cleans up after itself; only one that ignores that for 30 s is killed.
class Child {
 public:
  /// `extraEnv` entries ("NAME=value") replace inherited variables of the same name. Standard
  /// error goes to `errors`, or with standard output to `output` when `errors` is empty. A
  /// `passFd` of 0 or more is handed to the child as its file descriptor 3.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
        const std::filesystem::path& output, int passFd = -1,
        const std::filesystem::path& errors = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool running();
  /// Waits for the end; the exit code, or -1 when it had to be killed or died of a signal.
  int finish(std::chrono::seconds patience);
  /// Sends `signal` (SIGTERM by default), then waits for the end as `finish` does.
  int stop(std::chrono::seconds patience = std::chrono::seconds(30), int signal = SIGTERM);

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

/// A virtual X display (Xvfb) of the given size for the life of the object. The server picks a
/// free display number itself and reports it once it takes connections, so displays started
/// at the same time by other runs or other users never collide. Ended with SIGTERM, so that it
/// removes its lock file and socket.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height, const std::filesystem::path& log);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool up() const { return server_ != nullptr; }
  /// ":N"
  const std::string& name() const { return name_; }
  /// Ends the server and waits for it; true when it ended by itself on being asked.
  bool stop();

 private:
  std::string name_;
  std::unique_ptr<Child> server_;
};

}  // namespace e2e
