#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

/// Crash reports: once collection is on, a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
/// SIGABRT) writes a small report into the crash folder (the signal, the build id, the stack)
/// and the process then dies of that signal as it would have. The handler allocates nothing:
/// the report's path and its first lines are made when collection is switched on, and the
/// stack goes out through backtrace_symbols_fd on an alternate signal stack.
///
/// Reports are written as "crash-<time>-<pid>.txt.partial" and renamed when complete, so a
/// later launch only ever sees whole reports ("crash-*.txt").
class CrashReporter {
 public:
  CrashReporter(std::filesystem::path folder, std::string buildId);

  /// Installs the handler (once per process; a second reporter only moves the folder). Without
  /// a folder (a store kept in memory) collection stays off, saying so.
  void enableCollection();
  bool collectionEnabled() const { return enabled_; }

  /// Whole reports left by earlier runs, oldest first.
  std::vector<std::filesystem::path> keptReports() const;
  const std::filesystem::path& folder() const { return folder_; }
  const std::string& buildId() const { return buildId_; }

 private:
  std::filesystem::path folder_;
  std::string buildId_;
  bool enabled_ = false;
};

/// The running program's GNU build id in hex, or "unknown" when it has none; with the version.
std::string programBuildId(const std::string& version);

}  // namespace platform
