#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/preference_store.hpp"
#include "tests/match/match_run.hpp"

namespace {

using match_test::BinaryRun;
using nlohmann::json;

constexpr int kSeeds = 20;

std::vector<std::string> matchArgs(int seed) {
  // The frame cap only ends a run that would otherwise never reach full time (a match takes
  // some 25 000 frames).
  return {"--headless", "--scene", "SCENE4_Football_Match", "--autoplay", "--seed", std::to_string(seed),
          "--frames", "150000"};
}

std::string expectedMenu(int local, int visiting) {
  if (local == visiting) return "draw";
  return local > visiting ? "win" : "lose";
}

int side(const json& e, const char* key = "tag") {
  const std::string tag = e.value(key, "");
  if (tag == "PlayerTeam1" || tag == "GoalKeeper") return 0;
  if (tag == "OponentTeam" || tag == "GoalKeeper_Oponent") return 1;
  return -1;
}

/// Whole matches for seeds 1..20, played once for the whole suite (in parallel), with the
/// clock's own pace: these are the matches the figures below are about.
class WholeMatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<match_test::ScratchDir>("whole_match");
    std::vector<std::vector<std::string>> args;
    for (int seed = 1; seed <= kSeeds; ++seed) args.push_back(matchArgs(seed));
    runs_ = match_test::runBinaries(args, dir_->path, "seed");
  }
  static void TearDownTestSuite() {
    runs_.clear();
    dir_.reset();
  }

  static const BinaryRun& run(int seed) { return runs_[static_cast<size_t>(seed - 1)]; }

  static std::unique_ptr<match_test::ScratchDir> dir_;
  static std::vector<BinaryRun> runs_;
};

std::unique_ptr<match_test::ScratchDir> WholeMatchTest::dir_;
std::vector<BinaryRun> WholeMatchTest::runs_;

TEST_F(WholeMatchTest, EveryLineCarriesTheFrameTheTimeAndTheClock) {
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const BinaryRun& r = run(seed);
    ASSERT_FALSE(r.events.empty()) << r.err;
    long lastFrame = -1;
    double lastTime = -1.0;
    for (const json& e : r.events) {
      ASSERT_NE(e.value("ev", ""), "unparsed") << e.dump();
      ASSERT_TRUE(e.contains("frame") && e["frame"].is_number_integer()) << e.dump();
      ASSERT_TRUE(e.contains("time") && e["time"].is_number()) << e.dump();
      ASSERT_TRUE(e.contains("minute") && e["minute"].is_number_integer()) << e.dump();
      ASSERT_TRUE(e.contains("second") && e["second"].is_number_integer()) << e.dump();
      EXPECT_GE(e["frame"].get<long>(), lastFrame) << e.dump();
      EXPECT_GE(e["time"].get<double>(), lastTime) << e.dump();
      lastFrame = e["frame"].get<long>();
      lastTime = e["time"].get<double>();
    }
    EXPECT_EQ(r.events.back().value("ev", ""), "summary");
  }
}

TEST_F(WholeMatchTest, EveryMatchEndsAtFullTimeWithTheResultItsScoreCalls) {
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const BinaryRun& r = run(seed);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto results = r.all("result");
    ASSERT_EQ(results.size(), 1u);
    const json& result = *results.front();
    const int local = result["score"][0];
    const int visiting = result["score"][1];
    EXPECT_EQ(result["menu"], expectedMenu(local, visiting));
    EXPECT_GE(result["minute"].get<int>(), 91);

    const json* summary = r.last("summary");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ((*summary)["score"], result["score"]);
    EXPECT_EQ((*summary)["result"], result["menu"]);
    int goals[2] = {0, 0};
    for (const json* g : r.all("goal")) ++goals[g->value("side", "") == "local" ? 0 : 1];
    EXPECT_EQ(goals[0], local);
    EXPECT_EQ(goals[1], visiting);

    char closing[64];
    std::snprintf(closing, sizeof closing, "FT %d-%d %s\n", local, visiting, expectedMenu(local, visiting).c_str());
    EXPECT_EQ(r.out, closing);

    engine::PreferenceStore store(r.prefs);
    EXPECT_EQ(store.getInt("ScoreLocal", -1), local);
    EXPECT_EQ(store.getInt("ScoreVisit", -1), visiting);

    std::vector<std::string> halves;
    for (const json* h : r.all("half")) halves.push_back(h->value("which", ""));
    EXPECT_EQ(halves, (std::vector<std::string>{"half_time", "full_time"}));
  }
}

TEST_F(WholeMatchTest, HalfTimeHandsTheKickOffToTheVisitors) {
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const BinaryRun& r = run(seed);
    bool afterHalf = false;
    bool checked = false;
    bool first = true;
    for (const json& e : r.events) {
      const std::string ev = e.value("ev", "");
      if (ev == "taker" && e["restart"] == "kick_off") {
        if (first) {
          EXPECT_EQ(e["tag"], "PlayerTeam1") << "the local side kicks the match off";
        }
        if (afterHalf && !checked) {
          EXPECT_EQ(e["tag"], "OponentTeam");
          checked = true;
        }
        first = false;
      }
      if (ev == "half" && e["which"] == "half_time") {
        afterHalf = true;
        EXPECT_GE(e["minute"].get<int>(), 46);
      }
    }
    EXPECT_TRUE(checked);
  }
}

TEST_F(WholeMatchTest, OverTwentyMatchesBothSidesScoreAndTakeEveryRestart) {
  int goals[2] = {0, 0};
  std::map<std::string, std::array<int, 2>> restarts;
  int catches = 0;
  int dives = 0;
  double longestStop = 0.0;
  std::string longestFrom;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const BinaryRun& r = run(seed);
    const json* summary = r.last("summary");
    ASSERT_NE(summary, nullptr) << "seed " << seed;
    goals[0] += (*summary)["score"][0].get<int>();
    goals[1] += (*summary)["score"][1].get<int>();
    for (const json* t : r.all("taker")) {
      const int s = side(*t);
      ASSERT_GE(s, 0) << t->dump();
      ++restarts[t->value("restart", "")][static_cast<size_t>(s)];
    }
    catches += static_cast<int>(r.all("catch").size());
    dives += static_cast<int>(r.all("dive").size());
    const double stop = (*summary)["longest_stop"]["seconds"];
    if (stop > longestStop) {
      longestStop = stop;
      longestFrom = (*summary)["longest_stop"]["from"];
    }
  }
  std::printf("[ figures  ] goals over %d matches: %d local, %d visiting (%.2f a match)\n", kSeeds, goals[0],
              goals[1], static_cast<double>(goals[0] + goals[1]) / kSeeds);
  for (const auto& [kind, n] : restarts) std::printf("[ figures  ] %s: %d local, %d visiting\n", kind.c_str(), n[0], n[1]);
  std::printf("[ figures  ] catches %d, dives %d, longest time outside PLAYING %.2f s (from %s)\n", catches, dives,
              longestStop, longestFrom.c_str());
  EXPECT_GT(goals[0], 0);
  EXPECT_GT(goals[1], 0);
  for (const char* kind : {"kick_off", "throw_in", "corner", "goal_kick"}) {
    EXPECT_GT(restarts[kind][0], 0) << kind << " by the local side";
    EXPECT_GT(restarts[kind][1], 0) << kind << " by the visitors";
  }
  EXPECT_GT(catches, 0);
  EXPECT_GT(dives, 0);
}

TEST_F(WholeMatchTest, NoMatchStandsStillOutsideOpenPlay) {
  // The longest stretch without open play is a goal (2 s, 4 s frozen, then a kick-off) or a
  // restart the visitors take after their 3 s wait; anything far longer is a restart that hangs.
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const json* summary = run(seed).last("summary");
    ASSERT_NE(summary, nullptr);
    EXPECT_LT((*summary)["longest_stop"]["seconds"].get<double>(), 20.0)
        << "seed " << seed << " stopped in " << (*summary)["longest_stop"]["from"];
  }
}

TEST_F(WholeMatchTest, OpenPlayWithTheBuiltInPlayerGoesBothWays) {
  const BinaryRun& r = run(1);
  int passes[2] = {0, 0};
  int shots[2] = {0, 0};
  int owners[2] = {0, 0};
  int changes = 0;
  int lastSide = -1;
  for (const json& e : r.events) {
    const std::string ev = e.value("ev", "");
    if (ev == "pass" && side(e) >= 0) ++passes[side(e)];
    if (ev == "shot" && side(e) >= 0) ++shots[side(e)];
    if (ev == "owner" && side(e) >= 0) {
      ++owners[side(e)];
      if (lastSide >= 0 && side(e) != lastSide) ++changes;
      lastSide = side(e);
    }
  }
  const auto states = r.all("state");
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ((*states[0])["to"], "PREPARE_TO_KICK_OFF");
  EXPECT_EQ((*states[1])["from"], "PREPARE_TO_KICK_OFF");
  EXPECT_EQ((*states[1])["to"], "PLAYING") << "the built-in player takes the kick-off";
  EXPECT_GT(owners[0], 0);
  EXPECT_GT(owners[1], 0);
  EXPECT_GT(changes, 4) << "possession goes back and forth";
  EXPECT_GT(passes[0], 0);
  EXPECT_GT(passes[1], 0);
  EXPECT_GT(shots[0], 0);
  EXPECT_GT(shots[1], 0);
}

TEST_F(WholeMatchTest, TheSameSeedPlaysTheSameMatch) {
  match_test::ScratchDir again("whole_match_again");
  const BinaryRun replay = match_test::runBinary(matchArgs(1), again.path, "seed_1");
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  ASSERT_FALSE(run(1).traceBytes.empty());
  EXPECT_TRUE(replay.traceBytes == run(1).traceBytes) << "the traces of two runs of seed 1 differ";
  EXPECT_EQ(replay.out, run(1).out);
}

}  // namespace
