#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/match/match_run.hpp"

namespace {

using match_test::BinaryRun;
using nlohmann::json;

constexpr int kSeeds = 100;
/// Two more seeds, each with the teams of its number, where a keeper's wind-up once carried the
/// held ball into his own goal and the ball then lay on the centre spot to the end.
constexpr int kExtraSeeds[] = {112, 171};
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

/// seconds of game time by which the ball has left the centre spot after a kick-off
constexpr double kKickOffLimit = 2.0;
/// scene units from the centre spot that count as having left it
constexpr float kKickOffRadius = 2.0f;
/// seconds of open play the ball may lie still, and the scene units it may move meanwhile
constexpr double kStillLimit = 10.0;
constexpr float kStillMargin = 0.1f;
/// A ball this near a keeper across the ground, moving less than the slip against him from one
/// position line to the next, is in his hands (scene units).
constexpr float kHandsReach = 1.5f;
constexpr float kHandsSlip = 0.4f;
/// A ball this much higher than a player's feet and this near him across the ground lies on his
/// head (scene units); seconds it may stay there.
constexpr float kHeadHeight = 1.4f;
constexpr float kHeadReach = 0.5f;
constexpr double kHeadLimit = 3.0;
/// seconds after open play resumes within which a restart that goes out untouched was kicked
/// straight out, and the scene units within which a player passing the ball may have touched it
constexpr double kStraightOutLimit = 3.0;
constexpr float kTouchReach = 1.5f;

// Each seed plays with a team pair of its own, so that the hundred matches cover every team.
std::vector<std::string> matchArgs(int seed) {
  return {"--headless",
          "--scene",
          "SCENE4_Football_Match",
          "--autoplay",
          "--seed",
          std::to_string(seed),
          "--home",
          std::to_string(seed % 16),
          "--away",
          std::to_string((7 * seed + 3) % 16),
          "--frames",
          "150000",
          "--trace-positions",
          kPositionInterval};
}

glm::vec3 vec(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

float flatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

int sideOf(const json& e, const char* key = "tag") {
  const std::string tag = e.value(key, "");
  if (tag == "PlayerTeam1" || tag == "GoalKeeper") return 0;
  if (tag == "OponentTeam" || tag == "GoalKeeper_Oponent") return 1;
  return -1;
}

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

// What a player sees of the ball after every kick-off and in open play: it leaves the centre spot
// within two seconds of the kick-off, it never lies still for ten seconds, and it never rides on
// a player's head for three.
void checkTheBallIsAlwaysInPlay(const BinaryRun& r) {
  std::string state;
  double kickOffAt = -1.0;
  double stillSince = -1.0;
  glm::vec3 stillAt{0.0f};
  std::map<std::string, double> onHeadSince;
  for (const json& e : r.events) {
    const std::string ev = e.value("ev", "");
    if (ev == "state") {
      if (e["from"] == "PREPARE_TO_KICK_OFF" && e["to"] == "PLAYING") kickOffAt = e["time"];
      state = e["to"];
      stillSince = -1.0;
      onHeadSince.clear();
      continue;
    }
    if (ev != "pos" || state != "PLAYING") continue;
    const double time = e["time"];
    const glm::vec3 ball = vec(e["ball"]);
    if (kickOffAt >= 0.0) {
      if (glm::length(glm::vec2(ball.x, ball.z)) > kKickOffRadius) {
        kickOffAt = -1.0;
      } else if (time - kickOffAt > kKickOffLimit) {
        ADD_FAILURE() << "the ball still on the centre spot " << kKickOffLimit
                      << " s after the kick-off, minute " << e["minute"];
        kickOffAt = -1.0;
      }
    }
    if (stillSince < 0.0 || glm::distance(ball, stillAt) > kStillMargin) {
      stillSince = time;
      stillAt = ball;
    } else if (time - stillSince >= kStillLimit) {
      ADD_FAILURE() << "the ball lay still at " << e["ball"] << " for " << kStillLimit
                    << " s of open play, minute " << e["minute"];
      stillSince = -1.0;
    }
    for (const json& p : e["players"]) {
      const glm::vec3 at = vec(p["pos"]);
      const std::string name = p["name"];
      if (ball.y - at.y < kHeadHeight || flatDistance(ball, at) > kHeadReach) {
        onHeadSince.erase(name);
        continue;
      }
      const double since = onHeadSince.emplace(name, time).first->second;
      if (since >= 0.0 && time - since >= kHeadLimit) {
        ADD_FAILURE() << "the ball rode on " << name << "'s head for " << kHeadLimit
                      << " s, minute " << e["minute"];
        onHeadSince[name] = -1.0;
      }
    }
  }
}

// A keeper who has caught the ball keeps it until he throws it: from the catch until the ball
// leaves his hands (it slips from them, goes to a player or out, or the referee stops play) he
// does not dive.
void checkNoKeeperDivesWithTheBallInHisHands(const BinaryRun& r) {
  const char* const keeperTags[] = {"GoalKeeper", "GoalKeeper_Oponent"};
  int holder = -1;
  double caughtAt = 0.0;
  const json* lastPos = nullptr;
  for (const json& e : r.events) {
    const std::string ev = e.value("ev", "");
    if (ev == "catch") {
      holder = e["tag"] == keeperTags[0] ? 0 : 1;
      caughtAt = e["time"];
    } else if (ev == "dive") {
      EXPECT_FALSE(holder >= 0 && e["tag"] == keeperTags[holder])
          << e["tag"] << " dived with the ball in his hands, minute " << e["minute"];
    } else if (ev == "state" || ev == "trigger" || ev == "pass" || ev == "shot" ||
               (ev == "owner" && !e["player"].is_null())) {
      holder = -1;
    } else if (ev == "pos") {
      if (holder >= 0) {
        const glm::vec3 ball = vec(e["ball"]);
        const glm::vec3 keeper = vec(e["keepers"][holder]);
        float slip = 0.0f;
        if (lastPos != nullptr && (*lastPos)["time"].get<double>() > caughtAt) {
          slip = glm::distance(ball - keeper,
                               vec((*lastPos)["ball"]) - vec((*lastPos)["keepers"][holder]));
        }
        if (flatDistance(ball, keeper) > kHandsReach || slip > kHandsSlip) holder = -1;
      }
      lastPos = &e;
    }
  }
}

// A throw-in, corner or goal kick that goes straight out of play, touched by nobody but its
// taker, gives the next restart to the other side.
void checkARestartKickedStraightOutGoesToTheOtherSide(const BinaryRun& r) {
  struct Watch {
    int side = -1;
    std::string taker;
    bool kicked = false;
    double resumed = -1.0;
    bool touched = false;
  };
  std::optional<Watch> restart;
  int wrongFor = -1;
  double wrongMinute = 0.0;
  for (const json& e : r.events) {
    const std::string ev = e.value("ev", "");
    if (ev == "taker") {
      const std::string kind = e["restart"];
      if (wrongFor >= 0) {
        EXPECT_NE(sideOf(e), wrongFor)
            << "a restart kicked straight out at minute " << wrongMinute
            << " went back to the side that took it (" << kind << " for " << e["tag"] << ")";
        wrongFor = -1;
      }
      restart.reset();
      if (kind != "kick_off") restart = Watch{sideOf(e), e["player"]};
    } else if (ev == "state" && restart) {
      const std::string to = e["to"];
      if (to == "THROW_IN_DOING" || to == "CORNER_DOING_2" || to == "GOAL_KICK_KICKING")
        restart->kicked = true;
      if (to == "PLAYING" && restart->resumed < 0.0) restart->resumed = e["time"];
    } else if ((ev == "owner" || ev == "pass" || ev == "shot") && restart) {
      if (!e["player"].is_null() && (e["player"] != restart->taker || restart->resumed >= 0.0))
        restart->touched = true;
    } else if (ev == "catch" && restart) {
      restart->touched = true;
    } else if (ev == "trigger" && restart) {
      const std::string kind = e["kind"];
      if (kind == "area_exit") continue;
      if (kind != "goal" && restart->resumed >= 0.0 && !restart->touched &&
          e["time"].get<double>() - restart->resumed <= kStraightOutLimit) {
        wrongFor = restart->side;
        wrongMinute = e["minute"];
      }
      restart.reset();
    } else if (ev == "pos" && restart && restart->kicked) {
      const glm::vec3 ball = vec(e["ball"]);
      for (const json& p : e["players"]) {
        if (p["name"] != restart->taker && flatDistance(ball, vec(p["pos"])) <= kTouchReach)
          restart->touched = true;
      }
      for (const json& k : e["keepers"]) {
        if (flatDistance(ball, vec(k)) <= kTouchReach) restart->touched = true;
      }
    }
  }
}

// A hundred whole matches with the built-in player, their positions traced: no keeper strays
// from his goal, no goal comes from behind the line, the ball never lies beyond a line in open
// play, the second half starts with a free ball on the centre spot, and every match ends; the
// ball always comes back into play, keepers keep what they catch, and a restart kicked straight
// out goes to the other side.
TEST(HundredMatches, KeepersStayHomeGoalsComeFromThePitchAndTheBallStaysInPlay) {
  match_test::ScratchDir dir("hundred_matches");
  std::vector<int> seeds;
  for (int seed = 1; seed <= kSeeds; ++seed) seeds.push_back(seed);
  seeds.insert(seeds.end(), std::begin(kExtraSeeds), std::end(kExtraSeeds));
  std::vector<std::vector<std::string>> args;
  for (const int seed : seeds) args.push_back(matchArgs(seed));
  // The machine may be shared: no more than six games at once.
  const unsigned workers = std::min(6u, std::max(1u, std::thread::hardware_concurrency()));
  const std::vector<BinaryRun> runs = match_test::runBinaries(args, dir.path, "seed", workers);
  Figures figures;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE("seed " + std::to_string(seeds[i]));
    checkMatch(runs[i], figures);
    checkTheBallIsAlwaysInPlay(runs[i]);
    checkNoKeeperDivesWithTheBallInHisHands(runs[i]);
    checkARestartKickedStraightOutGoesToTheOtherSide(runs[i]);
  }
  const int matches = static_cast<int>(seeds.size());
  std::printf(
      "[ figures  ] %d matches: %d local goals, %d visiting (%.2f a match); %d local wins, %d "
      "visiting wins, %d draws\n",
      matches, figures.goals[0], figures.goals[1],
      static_cast<double>(figures.goals[0] + figures.goals[1]) / matches, figures.wins[0],
      figures.wins[1], figures.draws);
}

}  // namespace
