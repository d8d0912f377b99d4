#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/match/match_run.hpp"

namespace {

using match_test::BinaryRun;

// How many frames the window showed ("frame N shown" at trace level).
long framesShown(const std::string& log) {
  long shown = 0;
  for (size_t at = log.find(" shown"); at != std::string::npos; at = log.find(" shown", at + 1))
    ++shown;
  return shown;
}

// The opening of a match with the built-in player: the kick-off staged and taken, the first
// turns, passes and runs, and the camera easing after the ball. Every one of those rules acts
// tick by tick, so a window that ran them per drawn frame would write another trace.
TEST(FixedTick, AWindowAtThirtySixtyOrAHundredAndFortyFourHertzPlaysTheHeadlessMatch) {
  match_test::ScratchDir dir("fixed_tick");
  const std::vector<std::string> match = {
      "--scene", "SCENE4_Football_Match", "--seed", "11", "--autoplay", "--frames",
      "300",     "--trace-positions",     "0.25"};
  struct Rate {
    const char* what;
    const char* frameTime;
    long shownAtLeast, shownAtMost;
  };
  const Rate rates[] = {{"30 Hz", "0.0333333", 148, 152},
                        {"60 Hz", "0.016666667", 300, 301},
                        {"144 Hz", "0.00694444", 715, 725}};
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> headless = match;
  headless.emplace_back("--headless");
  runs.push_back(headless);
  for (const Rate& r : rates) {
    std::vector<std::string> windowed = match;
    for (const char* a : {"--window", "320x180", "--frame-time", r.frameTime})
      windowed.emplace_back(a);
    runs.push_back(windowed);
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("NUTMEG_LOG", "trace", 1);
  const std::vector<BinaryRun> done = match_test::runBinaries(runs, dir.path, "rate", 4);
  unsetenv("NUTMEG_LOG");
  unsetenv("SDL_VIDEODRIVER");

  ASSERT_EQ(done[0].exitCode, 0) << done[0].err;
  ASSERT_GT(done[0].all("pos").size(), 20u) << "the trace should follow the ball and the keepers";
  for (size_t i = 0; i < std::size(rates); ++i) {
    SCOPED_TRACE(rates[i].what);
    const BinaryRun& w = done[i + 1];
    if (w.exitCode != 0 && w.err.find("cannot open a window") != std::string::npos)
      GTEST_SKIP() << "no offscreen GL window here: " << w.err;
    ASSERT_EQ(w.exitCode, 0) << w.err;
    const long shown = framesShown(w.err);
    EXPECT_GE(shown, rates[i].shownAtLeast);
    EXPECT_LE(shown, rates[i].shownAtMost);
    EXPECT_TRUE(w.traceBytes == done[0].traceBytes) << "the window's trace differs from headless";
    EXPECT_EQ(w.out, done[0].out);
  }
}

}  // namespace
