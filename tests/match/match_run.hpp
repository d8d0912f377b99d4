#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace match_test {

/// One run of the game binary: its exit code, what it printed and the trace it wrote.
struct BinaryRun {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::string traceBytes;
  std::vector<nlohmann::json> events;
  std::filesystem::path prefs;

  /// Events of one kind, in order.
  std::vector<const nlohmann::json*> all(const std::string& ev) const;
  const nlohmann::json* last(const std::string& ev) const;
};

/// A folder of its own under the temp directory, removed with the object.
struct ScratchDir {
  std::filesystem::path path;
  explicit ScratchDir(const std::string& name);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

/// Runs NUTMEG_BINARY with `args` (each passed as one argument), a trace and a store in `dir`
/// named after `label`; parses the trace's lines (a line that is not JSON fails the run's
/// `events` with an "unparsed" entry holding the text).
BinaryRun runBinary(const std::vector<std::string>& args, const std::filesystem::path& dir,
                    const std::string& label, bool withTrace = true);

/// Runs several argument lists at once, `workers` at a time (0: as many as the machine has
/// cores).
std::vector<BinaryRun> runBinaries(const std::vector<std::vector<std::string>>& argLists,
                                   const std::filesystem::path& dir, const std::string& label,
                                   unsigned workers = 0);

}  // namespace match_test
