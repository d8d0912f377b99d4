/*
 * Runs the game executable through the shell and gathers what it leaves behind. One call builds a
 * command line, sends output, errors and trace to files named after the label, waits for the
 * process, then reads the files back into a BinaryRun. Batches go through the same path from
 * several threads, with the index added to the label so that parallel runs never share a file.
 */
#include "tests/match/match_run.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/temp_folder.hpp"

namespace match_test {

namespace {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and opens a new one. it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

// The pointers lead into this run's events, so they go stale when the run is destroyed or its
// events change.
std::vector<const nlohmann::json*> BinaryRun::all(const std::string& ev) const {
  std::vector<const nlohmann::json*> out;
  for (const auto& e : events) {
    if (e.value("ev", "") == ev) out.push_back(&e);
  }
  return out;
}

const nlohmann::json* BinaryRun::last(const std::string& ev) const {
  const auto found = all(ev);
  return found.empty() ? nullptr : found.back();
}

ScratchDir::ScratchDir(const std::string& name)
    : path(test_support::makeUniqueFolder("nutmeg_" + name)) {}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

BinaryRun runBinary(const std::vector<std::string>& args, const std::filesystem::path& dir,
                    const std::string& label, bool withTrace) {
  BinaryRun run;
  const std::filesystem::path trace = dir / (label + ".jsonl");
  const std::filesystem::path out = dir / (label + ".out");
  const std::filesystem::path err = dir / (label + ".err");
  run.prefs = dir / (label + ".db");
  // The runs' tests read the game's information lines, which a default run keeps off standard
  // error; a test that wants the default level sets NUTMEG_LOG to the empty string.
  std::string cmd = "NUTMEG_LOG=${NUTMEG_LOG-info} " + shellQuote(NUTMEG_BINARY);
  // A window loads the desktop's GL libraries, whose own allocations a sanitizer build's leak
  // checker blames on unnamed modules (as for the end-to-end sessions); memory errors are still
  // caught. Headless runs keep the leak checker.
  if (std::find(args.begin(), args.end(), "--headless") == args.end())
    cmd = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " + cmd;
  for (const auto& a : args) cmd += " " + shellQuote(a);
  if (withTrace) cmd += " --trace " + shellQuote(trace.string());
  if (std::find(args.begin(), args.end(), "--prefs") == args.end())
    cmd += " --prefs " + shellQuote(run.prefs.string());
  cmd += " </dev/null >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string());
  const int status = std::system(cmd.c_str());
  // -1 stands for a command that did not end by a normal exit.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(out);
  run.err = readFile(err);
  if (withTrace) {
    run.traceBytes = readFile(trace);
    std::istringstream lines(run.traceBytes);
    for (std::string line; std::getline(lines, line);) {
      try {
        run.events.push_back(nlohmann::json::parse(line));
      } catch (const nlohmann::json::exception&) {
        run.events.push_back(nlohmann::json{{"ev", "unparsed"}, {"text", line}});
      }
    }
  }
  return run;
}

std::vector<BinaryRun> runBinaries(const std::vector<std::vector<std::string>>& argLists,
                                   const std::filesystem::path& dir, const std::string& label,
                                   unsigned workers) {
  // Sized before the threads start, so each one writes its own element without a lock and results
  // keep the order of the argument lists.
  std::vector<BinaryRun> runs(argLists.size());
  std::atomic<size_t> next{0};
  if (workers == 0) workers = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0, hence the floor of one. Eight cores and three lists give
  // three workers.
  workers = std::max(1u, std::min<unsigned>(workers, argLists.size()));
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      // The atomic increment hands out each index once; a worker stops at the first index past the
      // end.
      for (size_t i = next++; i < argLists.size(); i = next++) {
        runs[i] = runBinary(argLists[i], dir, label + "_" + std::to_string(i));
      }
    });
  }
  for (auto& t : pool) t.join();
  return runs;
}

}  // namespace match_test
