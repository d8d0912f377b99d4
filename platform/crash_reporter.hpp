#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

/// Crash reports: once collection is on, a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
/// SIGABRT) writes a small report into the crash folder (the report's id, the signal, the
/// crashed build's id, the stack) and the process then dies of that signal as it would have.
/// The handler allocates nothing: the report's path, id and first lines and the table of loaded
/// modules are made when collection is switched on, and each frame is written as a module's file
/// name and the offset into it ("nutmeg +0x1a2b"), on an alternate signal stack. No folder is
/// written, so nothing of the machine's paths (a home folder, a user's name) is in a report.
///
/// Reports are written as "crash-<time>-<pid>.txt.partial" and renamed when complete, so a
/// later launch only ever sees whole reports ("crash-*.txt").
class CrashReporter {
 public:
  CrashReporter(std::filesystem::path folder, std::string buildId);

  /// Installs the handler (once per process; a second reporter only moves the folder). Without
  /// a folder (a store kept in memory) collection stays off, saying so.
  void enableCollection();
  /// Stops collecting (consent refused): a fatal signal then leaves no report.
  void disableCollection();
  bool collectionEnabled() const { return enabled_; }
  /// The id the next report of this process carries (empty until collection is on).
  const std::string& reportId() const { return reportId_; }

  /// Whole reports left by earlier runs, oldest first.
  std::vector<std::filesystem::path> keptReports() const;
  const std::filesystem::path& folder() const { return folder_; }
  const std::string& buildId() const { return buildId_; }

 private:
  std::filesystem::path folder_;
  std::string buildId_;
  std::string reportId_;
  bool enabled_ = false;
};

/// The running program's GNU build id in hex, or "unknown" when it has none; with the version.
std::string programBuildId(const std::string& version);

}  // namespace platform
