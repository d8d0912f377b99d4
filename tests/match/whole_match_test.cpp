#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// Under AddressSanitizer a match costs some twenty times its CPU. Four whole matches still take
// every path of a match through the checkers; what twenty seeds show between them (every part
// of the game) is a property of the rules, which the build without the sanitizers checks.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 4;
constexpr bool kEveryPartOfTheGame = false;
#else
constexpr int kSeeds = 20;
constexpr bool kEveryPartOfTheGame = true;
#endif

// The seed is the only argument that varies, so equal seeds give equal command lines.
std::vector<std::string> matchArgs(int seed) {
  // The frame cap only ends a run that would otherwise never reach full time (a match takes
  // some 25 000 frames).
  return {"--headless", "--scene", "SCENE4_Football_Match",
          "--autoplay", "--seed",  std::to_string(seed),
          "--frames",   "150000"};
}

// The word is from the local side's view: 2-1 is "win" and 1-2 is "lose".
std::string expectedMenu(int local, int visiting) {
  if (local == visiting) return "draw";
  return local > visiting ? "win" : "lose";
}

// Gives 0 for the local side and 1 for the visitors, goalkeepers included, so the result can index
// a pair of counters. A missing, non-text or unknown tag gives -1, which callers have to rule out
// before indexing.
int side(const json& e, const char* key = "tag") {
  if (!e.contains(key) || !e[key].is_string()) return -1;
  const std::string tag = e[key].get<std::string>();
  if (tag == "PlayerTeam1" || tag == "GoalKeeper") return 0;
  if (tag == "OponentTeam" || tag == "GoalKeeper_Oponent") return 1;
  return -1;
}

// Each of these is a check of one whole match's trace.

void checkLines(const BinaryRun& r) {
  ASSERT_FALSE(r.events.empty()) << r.err;
  // Starting below zero lets a first event at frame 0 and time 0 pass. Later events may share a
  // frame, so the order check allows equal values and fails only on a step back.
  long lastFrame = -1;
  double lastTime = -1.0;
  for (const json& e : r.events) {
    // These checks have to stop the function: the typed reads below would throw on a missing or
    // wrongly typed field.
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

// Holds one score against every place that reports it: the result event, the summary, the count of
// goal events, the closing line and the preference store.
void checkFullTime(const BinaryRun& r) {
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
  // Any side other than "local" counts for the visitors, so a 2-1 result needs two goals marked
  // "local" and one that is not.
  for (const json* g : r.all("goal")) ++goals[g->value("side", "") == "local" ? 0 : 1];
  EXPECT_EQ(goals[0], local);
  EXPECT_EQ(goals[1], visiting);

  // For a 2-1 match this is "FT 2-1 win" and a line break. It is compared with the whole output,
  // so one extra printed line fails the check.
  char closing[64];
  std::snprintf(closing, sizeof closing, "FT %d-%d %s\n", local, visiting,
                expectedMenu(local, visiting).c_str());
  EXPECT_EQ(r.out, closing);

  // The fallback of -1 can never be a score, so a key that was not written fails even after a 0-0
  // match.
  engine::PreferenceStore store(r.prefs);
  EXPECT_EQ(store.getInt("ScoreLocal", -1), local);
  EXPECT_EQ(store.getInt("ScoreVisit", -1), visiting);

  std::vector<std::string> halves;
  for (const json* h : r.all("half")) halves.push_back(h->value("which", ""));
  EXPECT_EQ(halves, (std::vector<std::string>{"half_time", "full_time"}));
}

// Only the first kick-off after half time is tied to the visitors, since later ones can follow a
// goal by either side. `checked` makes a trace without such a kick-off fail instead of passing
// unnoticed.
void checkHalfTimeKickOff(const BinaryRun& r) {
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

void checkEveryPartOfTheGame(const std::vector<BinaryRun>& runs) {
  int goals[2] = {0, 0};
  // Looking up a new kind creates a pair of zeros, so a restart that never happened reads as 0 in
  // the expectations below and fails them there.
  std::map<std::string, std::array<int, 2>> restarts;
  int catches = 0;
  int dives = 0;
  double longestStop = 0.0;
  std::string longestFrom;
  for (size_t i = 0; i < runs.size(); ++i) {
    const BinaryRun& r = runs[i];
    const json* summary = r.last("summary");
    ASSERT_NE(summary, nullptr) << "seed " << i + 1;
    goals[0] += (*summary)["score"][0].get<int>();
    goals[1] += (*summary)["score"][1].get<int>();
    for (const json* t : r.all("taker")) {
      const int s = side(*t);
      // Has to stop here, because -1 cast to an unsigned index would reach far outside the pair.
      ASSERT_GE(s, 0) << t->dump();
      ++restarts[t->value("restart", "")][static_cast<size_t>(s)];
    }
    catches += static_cast<int>(r.all("catch").size());
    dives += static_cast<int>(r.all("dive").size());
    const double stop = (*summary)["longest_stop"]["seconds"];
    // On a tie the earlier seed keeps the record.
    if (stop > longestStop) {
      longestStop = stop;
      longestFrom = (*summary)["longest_stop"]["from"];
    }
  }
  const int matches = static_cast<int>(runs.size());
  // Printed ahead of the expectations, so the figures are there when one of them fails. With 30
  // local and 20 visiting goals in 20 matches the average reads 2.50.
  std::printf("[ figures  ] goals over %d matches: %d local, %d visiting (%.2f a match)\n", matches,
              goals[0], goals[1], static_cast<double>(goals[0] + goals[1]) / matches);
  for (const auto& [kind, n] : restarts)
    std::printf("[ figures  ] %s: %d local, %d visiting\n", kind.c_str(), n[0], n[1]);
  std::printf("[ figures  ] catches %d, dives %d, longest time outside PLAYING %.2f s (from %s)\n",
              catches, dives, longestStop, longestFrom.c_str());
  EXPECT_GT(goals[0], 0);
  EXPECT_GT(goals[1], 0);
  for (const char* kind : {"kick_off", "throw_in", "corner", "goal_kick"}) {
    EXPECT_GT(restarts[kind][0], 0) << kind << " by the local side";
    EXPECT_GT(restarts[kind][1], 0) << kind << " by the visitors";
  }
  EXPECT_GT(catches, 0);
  EXPECT_GT(dives, 0);
}

void checkNeverStuck(const BinaryRun& r) {
  // The longest stretch without open play is a goal (2 s, 4 s frozen, then a kick-off) or a
  // restart the visitors take after their 3 s wait; anything far longer is a restart that hangs.
  const json* summary = r.last("summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_LT((*summary)["longest_stop"]["seconds"].get<double>(), 20.0)
      << "stopped in " << (*summary)["longest_stop"]["from"];
}

// Counts passes, shots and changes of possession for each side. Owners on sides 0, 0, 1, 0 make
// two changes; an owner without a known side is skipped and does not reset the last one.
void checkOpenPlayGoesBothWays(const BinaryRun& r) {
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
  // Guards the two indexed reads that follow.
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

// Seeds 1 to 20 (1 to 4 under the sanitizers), played at the clock's own pace, all at once: every
// one reaches full time, and between them they show every part of the game. These are the
// matches the figures are about.
TEST(WholeMatch, TwentySeedsReachFullTimeAndPlayEveryPartOfTheGame) {
  match_test::ScratchDir dir("whole_match");
  std::vector<std::vector<std::string>> args;
  for (int seed = 1; seed <= kSeeds; ++seed) args.push_back(matchArgs(seed));
  const std::vector<BinaryRun> runs = match_test::runBinaries(args, dir.path, "seed");
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const BinaryRun& r = runs[static_cast<size_t>(seed - 1)];
    checkLines(r);
    checkFullTime(r);
    checkHalfTimeKickOff(r);
    checkNeverStuck(r);
  }
  if (kEveryPartOfTheGame) checkEveryPartOfTheGame(runs);
}

TEST(WholeMatch, TheSameSeedPlaysTheSameMatchAndTheBuiltInPlayerTakesPart) {
  match_test::ScratchDir dir("whole_match_twice");
  const std::vector<BinaryRun> runs =
      match_test::runBinaries({matchArgs(1), matchArgs(1)}, dir.path, "seed_1");
  for (const BinaryRun& r : runs) ASSERT_EQ(r.exitCode, 0) << r.err;
  // Two empty traces would be equal too, so the comparison means something only when there is a
  // trace.
  ASSERT_FALSE(runs[0].traceBytes.empty());
  // Compared inside EXPECT_TRUE so that a failure prints the short message and not both traces in
  // full.
  EXPECT_TRUE(runs[0].traceBytes == runs[1].traceBytes)
      << "the traces of two runs of seed 1 differ";
  EXPECT_EQ(runs[0].out, runs[1].out);
  checkOpenPlayGoesBothWays(runs[0]);
}

/// FNV-1a, 64 bits: the same bytes give the same value on every machine.
std::uint64_t traceHash(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

/// The hash of the golden run's trace in an optimised build (the dev and release presets).
/// A change that alters what a match does, or what its trace says, changes it: run
///   build/tests/nutmeg_whole_match_tests --gtest_filter='*Golden*'
/// which prints the hash the build gives, put that here, and say in the change why traces
/// moved. A change of compiler or flags that moves it is a drift to look into first.
constexpr std::uint64_t kGoldenTraceHash = 0x2466aa999e3171b2ull;

// One minute of a fixed match, positions included, hashed: any drift in what the game does or
// writes for a given seed shows here, even where every rule test still passes.
TEST(WholeMatch, GoldenTraceOfAShortFixedSeedMatch) {
#ifndef __OPTIMIZE__
  GTEST_SKIP() << "the stored hash is the optimised build's; an unoptimised build may round "
                  "differently";
#endif
  match_test::ScratchDir dir("whole_match_golden");
  const BinaryRun r = match_test::runBinary(
      {"--headless", "--scene", "SCENE4_Football_Match", "--autoplay", "--seed", "11", "--home",
       "5", "--away", "12", "--frames", "3600", "--trace-positions", "0.5"},
      dir.path, "golden");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_GT(r.all("pos").size(), 100u);
  ASSERT_FALSE(r.all("pass").empty());
  char actual[32];
  std::snprintf(actual, sizeof actual, "0x%016llx",
                static_cast<unsigned long long>(traceHash(r.traceBytes)));
  EXPECT_EQ(traceHash(r.traceBytes), kGoldenTraceHash)
      << "the golden trace hashes to " << actual << " (" << r.traceBytes.size() << " bytes)";
}

}  // namespace
