#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/match/match_run.hpp"

namespace {

using match_test::BinaryRun;
using nlohmann::json;

constexpr int kSeeds = 100;
/// seconds of game time between two position lines
constexpr const char* kPositionInterval = "0.1";

// The match scene's pitch: lines at x = +-32 and z = +-50 (the local goal at z = -50), the goal
// mouth 7.32 wide and 2.44 high over grass at y = 0.3, 2 deep, and a ball of radius 0.2.
constexpr float kTouchLine = 32.0f;
constexpr float kGoalLine = 50.0f;
constexpr float kBallRadius = 0.2f;
constexpr float kMouthHalfWidth = 3.66f;
constexpr float kMouthTop = 2.74f;
constexpr float kGoalDepth = 2.0f;

/// scene units a goalkeeper may ever be from his goal line
constexpr float kKeeperReach = 40.0f;
/// seconds the ball may lie wholly beyond a line in open play
constexpr double kLongestOutInPlay = 0.5;

std::vector<std::string> matchArgs(int seed) {
  return {"--headless",     "--scene", "SCENE4_Football_Match",
          "--autoplay",     "--seed",  std::to_string(seed),
          "--frames",       "150000",  "--trace-positions",
          kPositionInterval};
}

glm::vec3 vec(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

bool whollyBeyondALine(glm::vec3 ball) {
  return std::fabs(ball.x) > kTouchLine + kBallRadius ||
         std::fabs(ball.z) > kGoalLine + kBallRadius;
}

bool insideAGoal(glm::vec3 ball) {
  return std::fabs(ball.x) <= kMouthHalfWidth + kBallRadius && ball.y <= kMouthTop + kBallRadius &&
         std::fabs(ball.z) <= kGoalLine + kGoalDepth;
}

struct Figures {
  int goals[2] = {0, 0};
  int wins[2] = {0, 0};
  int draws = 0;
};

// Every check reads the pos lines against the referee's state lines of the same trace.
void checkMatch(const BinaryRun& r, Figures& figures) {
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json* result = r.last("result");
  ASSERT_NE(result, nullptr) << "no full time";
  const int local = (*result)["score"][0];
  const int visiting = (*result)["score"][1];
  figures.goals[0] += local;
  figures.goals[1] += visiting;
  if (local == visiting) ++figures.draws;
  if (local > visiting) ++figures.wins[0];
  if (local < visiting) ++figures.wins[1];

  std::string state;
  const json* lastPos = nullptr;
  double outSince = -1.0;
  bool halfTime = false;
  bool secondHalfKickedOff = false;
  bool secondHalfChecked = false;
  size_t positions = 0;
  for (const json& e : r.events) {
    const std::string ev = e.value("ev", "");
    if (ev == "state") {
      if (halfTime && e["from"] == "PREPARE_TO_KICK_OFF" && e["to"] == "PLAYING")
        secondHalfKickedOff = true;
      state = e["to"];
    } else if (ev == "half" && e["which"] == "half_time") {
      halfTime = true;
    } else if (ev == "trigger" && e["kind"] == "goal") {
      ASSERT_NE(lastPos, nullptr);
      const glm::vec3 before = vec((*lastPos)["ball"]);
      EXPECT_FALSE(whollyBeyondALine(before) && !insideAGoal(before))
          << "a goal from behind the line at minute " << e["minute"] << ": the ball was at "
          << (*lastPos)["ball"] << " a moment before";
    } else if (ev == "pos") {
      ++positions;
      const double time = e["time"];
      const glm::vec3 ball = vec(e["ball"]);
      for (int side = 0; side < 2; ++side) {
        const glm::vec3 keeper = vec(e["keepers"][side]);
        const float line = side == 0 ? -kGoalLine : kGoalLine;
        EXPECT_LE(std::fabs(keeper.z - line), kKeeperReach)
            << (side == 0 ? "local" : "visiting") << " keeper at " << e["keepers"][side]
            << ", minute " << e["minute"];
      }
      if (state == "PLAYING" && whollyBeyondALine(ball)) {
        if (outSince < 0.0) outSince = time;
        EXPECT_LE(time - outSince, kLongestOutInPlay)
            << "the ball at " << e["ball"] << " beyond a line in open play, minute " << e["minute"];
      } else {
        outSince = -1.0;
      }
      if (secondHalfKickedOff && !secondHalfChecked) {
        secondHalfChecked = true;
        EXPECT_LE(std::fabs(ball.x), 1.0f) << "second half kick-off: ball at " << e["ball"];
        EXPECT_LE(std::fabs(ball.z), 1.0f) << "second half kick-off: ball at " << e["ball"];
        EXPECT_LE(ball.y, 1.0f) << "second half kick-off: ball held at " << e["ball"];
        for (int side = 0; side < 2; ++side) {
          EXPECT_GT(glm::distance(ball, vec(e["keepers"][side])), 5.0f)
              << "second half kick-off: ball with a keeper";
        }
      }
      lastPos = &e;
    }
  }
  EXPECT_GT(positions, 1000u);
  EXPECT_TRUE(secondHalfChecked) << "no second half kick-off seen";
}

// A hundred whole matches with the built-in player, their positions traced: no keeper strays
// from his goal, no goal comes from behind the line, the ball never lies beyond a line in open
// play, the second half starts with a free ball on the centre spot, and every match ends.
TEST(HundredMatches, KeepersStayHomeGoalsComeFromThePitchAndTheBallStaysInPlay) {
  match_test::ScratchDir dir("hundred_matches");
  std::vector<std::vector<std::string>> args;
  for (int seed = 1; seed <= kSeeds; ++seed) args.push_back(matchArgs(seed));
  // The machine may be shared: no more than six games at once.
  const unsigned workers = std::min(6u, std::max(1u, std::thread::hardware_concurrency()));
  const std::vector<BinaryRun> runs = match_test::runBinaries(args, dir.path, "seed", workers);
  Figures figures;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    checkMatch(runs[static_cast<size_t>(seed - 1)], figures);
  }
  std::printf(
      "[ figures  ] %d matches: %d local goals, %d visiting (%.2f a match); %d local wins, %d "
      "visiting wins, %d draws\n",
      kSeeds, figures.goals[0], figures.goals[1],
      static_cast<double>(figures.goals[0] + figures.goals[1]) / kSeeds, figures.wins[0],
      figures.wins[1], figures.draws);
}

}  // namespace
