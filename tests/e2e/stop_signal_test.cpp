#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/preference_store.hpp"
#include "tests/e2e/e2e_support.hpp"
#include "tests/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

struct StopCase {
  const char* name;
  int signal;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopSignal : public ::testing::TestWithParam<StopCase> {};

// A live headless match (paced to the clock, so it is still going when the signal comes) is
// stopped in open play the way a person stops it, by Ctrl-C, or by a service manager's SIGTERM.
TEST_P(StopSignal, EndsTheRunWithTheTracesSummaryAndTheClosingLineOnItsOwnLine) {
  const test_support::TempFolder folder("nutmeg_stop");
  const fs::path trace = folder.path / "trace.jsonl";
  const fs::path prefs = folder.path / "prefs.db";
  e2e::Child game({NUTMEG_BINARY, "--headless", "--live", "--scene", "SCENE4_Football_Match",
                   "--autoplay", "--home", "3", "--away", "2", "--seed", "7", "--prefs",
                   prefs.string(), "--trace", trace.string()},
                  {}, folder.path / "out.txt", -1, folder.path / "err.txt");
  ASSERT_TRUE(game.started());
  // The trace is on disk up to the last frame: wait until it shows open play.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (e2e::readFile(trace).find("\"to\":\"PLAYING\"") == std::string::npos) {
    ASSERT_TRUE(game.running()) << e2e::readFile(folder.path / "err.txt");
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "no open play in the trace";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  EXPECT_EQ(game.stop(std::chrono::seconds(60), GetParam().signal), 0)
      << e2e::readFile(folder.path / "err.txt");

  const std::string text = e2e::readFile(trace);
  ASSERT_FALSE(text.empty());
  const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
  EXPECT_NE(last.find("\"ev\":\"summary\""), std::string::npos) << last;
  // The live line is rewritten in place with carriage returns; the closing line ends the output
  // on a line of its own.
  const std::string out = e2e::readFile(folder.path / "out.txt");
  const size_t closing = out.rfind("\nstopped at ");
  ASSERT_NE(closing, std::string::npos) << out.substr(out.size() > 200 ? out.size() - 200 : 0);
  EXPECT_EQ(out.find('\n', closing + 1), out.size() - 1) << "the closing line is not the last";
  EXPECT_NE(out.find("Chile 0 - 0 Brazil"), std::string::npos) << "the live line names the teams";
  // The store was closed whole: no journal left behind, and it opens as it was written, with
  // nothing moved aside. Beside it stays only the log, which lives there by design; no analytics
  // queue: nobody gave consent in this run, and nothing is recorded before they do.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.path))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"err.txt", "nutmeg.log", "out.txt", "prefs.db",
                                             "trace.jsonl"}));
  engine::PreferenceStore store(prefs);
  EXPECT_EQ(store.getInt("selected_team_player_id", -1), 3);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(StopCase{"CtrlC", SIGINT}, StopCase{"Term", SIGTERM}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
