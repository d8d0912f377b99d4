/*
 * Checks the JSON lines, figures and closing line that the match trace produces. The fixture
 * writes state, score, clock and ball ownership straight into disabled components, runs frames so
 * that the trace can notice the differences, and parses the text it wrote. Events such as passes,
 * shots and results are instead reported by direct calls on the trace. Changes must be made
 * between frames: two changes to one field before the same frame would be seen as one.
 */
#include "match/match_trace.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_clock.hpp"
#include "match/sphere.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// A referee, a ball and a clock whose behaviour is switched off: the test writes their fields
/// as the match would, and reads what the trace made of it.
class MatchTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto out = std::make_unique<std::ostringstream>();
    // The stream moves into the trace on the next line, so this plain pointer is taken first. It
    // does not own the stream and is good only while the trace keeps it.
    text_ = out.get();
    trace_ = &MatchTrace::install(world_, std::move(out));

    engine::GameObject& ball = world_.createObject("Ball");
    ball_ = &ball.addComponent<Sphere>();
    ball_->setEnabled(false);
    addReferee();

    // The quotes in the name make the tests notice a trace that writes names without escaping
    // them.
    home_ = &world_.createObject("Home \"FL\"");
    // The tag decides the side: events of this player count in the first number of a pair, those
    // of OponentTeam in the second.
    home_->setTag("PlayerTeam1");
    away_ = &world_.createObject("Away FL");
    away_->setTag("OponentTeam");
  }

  // A new match's referee and clock, as a match scene brings them.
  void addReferee() {
    engine::GameObject& camera = world_.createObject("MainCamera");
    camera.setTag("MainCamera");
    referee_ = &camera.addComponent<InGameState_Script>();
    referee_->setEnabled(false);
    referee_->sphere = ball_;
    engine::GameObject& clock = world_.createObject("Clock");
    clock_ = &clock.addComponent<MatchClock>();
    clock_->setEnabled(false);
    referee_->scorerTime = clock_;
  }

  // Parses the whole text afresh on each call. A line that is not JSON by itself throws, which
  // fails the test, so callers need no check of their own.
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> out;
    std::istringstream in(text_->str());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  std::vector<nlohmann::json> lines(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& l : lines()) {
      if (l["ev"] == ev) out.push_back(l);
    }
    return out;
  }

  engine::World world_;
  // Borrowed pointers: the stream is held by the trace, the rest by the world. The referee and
  // clock pointers change when a test brings in a second match.
  std::ostringstream* text_ = nullptr;
  MatchTrace* trace_ = nullptr;
  InGameState_Script* referee_ = nullptr;
  Sphere* ball_ = nullptr;
  MatchClock* clock_ = nullptr;
  engine::GameObject* home_ = nullptr;
  engine::GameObject* away_ = nullptr;
};

// Frames count from 0. Frame 0 reports the starting state with a null "from", frame 1 the change
// to PLAYING at 12:05, the next has nothing new to report, and the last one sees the lost ball and
// the goal.
TEST_F(MatchTraceTest, WritesEachChangeOnceWithTheClockOfItsFrame) {
  world_.frame(kDt);
  authored(*referee_).state = InGameState::PLAYING;
  ball_->owner = home_;
  ball_->inputPlayer = home_;
  clock_->minutes = 12;
  clock_->seconds = 5;
  world_.frame(kDt);
  world_.frame(kDt);
  ball_->owner = nullptr;
  authored(*referee_).score_visiting = 1;
  world_.frame(kDt);

  const auto states = lines("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["from"], nullptr);
  EXPECT_EQ(states[0]["to"], "PREPARE_TO_KICK_OFF");
  EXPECT_EQ(states[1]["from"], "PREPARE_TO_KICK_OFF");
  EXPECT_EQ(states[1]["to"], "PLAYING");
  EXPECT_EQ(states[1]["minute"], 12);
  EXPECT_EQ(states[1]["second"], 5);
  EXPECT_EQ(states[1]["frame"], 1);

  const auto owners = lines("owner");
  ASSERT_EQ(owners.size(), 2u);
  EXPECT_EQ(owners[0]["player"], "Home \"FL\"") << "names are escaped, not cut";
  EXPECT_EQ(owners[0]["tag"], "PlayerTeam1");
  EXPECT_EQ(owners[1]["player"], nullptr);
  EXPECT_EQ(owners[1]["tag"], nullptr);
  // The steered player is set once and stays for three frames, so a second line here would mean
  // the trace repeats itself.
  EXPECT_EQ(lines("control").size(), 1u);

  const auto goals = lines("goal");
  ASSERT_EQ(goals.size(), 1u);
  EXPECT_EQ(goals[0]["side"], "visiting");
  // Scores are written local side first, so a single visiting goal is [0, 1].
  EXPECT_EQ(goals[0]["score"], nlohmann::json::array({0, 1}));
}

TEST_F(MatchTraceTest, ReportsTheResultOnceThoughFullTimeShowsItEveryFrame) {
  world_.frame(kDt);
  authored(*referee_).state = InGameState::PLAYING;
  authored(*referee_).score_local = 2;
  authored(*referee_).score_visiting = 1;
  clock_->minutes = 91;
  // Four rounds repeat the same half and result, and finish is called twice afterwards; one line
  // of each kind must remain.
  for (int i = 0; i < 4; ++i) {
    trace_->half("full_time");
    trace_->result("win", 2, 1);
    world_.frame(kDt);
  }
  trace_->finish();
  trace_->finish();
  EXPECT_EQ(lines("result").size(), 1u);
  EXPECT_EQ(lines("half").size(), 1u);
  const auto summaries = lines("summary");
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0]["result"], "win");
  EXPECT_EQ(summaries[0]["score"], nlohmann::json::array({2, 1}));
  EXPECT_EQ(lines().back()["ev"], "summary");
  EXPECT_EQ(trace_->closingLine(), "FT 2-1 win");
  // Frame 0 ran before the loop, so the first report of the result belongs to frame 1.
  EXPECT_EQ(trace_->figures().resultFrame, 1);
}

// A replay or the way back to the menu ends one match and, later, starts another: each has its
// own result and summary, and the closing line is the last match's, finished or not.
struct TwoMatches {
  // Also names the test case, and gtest accepts only letters, digits and underscores there.
  const char* name;
  int firstLocal, firstVisiting;
  const char* firstMenu;
  int secondLocal, secondVisiting;
  const char* secondMenu;  // null: the run stops during the second match
  const char* closing;
};

class MatchTraceTwoMatches : public MatchTraceTest,
                             public ::testing::WithParamInterface<TwoMatches> {
 protected:
  // Plays a match on the current referee to the given score, shows `menu` if any, then lets the
  // referee go as a scene change does.
  void play(int local, int visiting, const char* menu) {
    // The frame after this change lets the trace see play under way at the old score before the
    // goals are added.
    authored(*referee_).state = InGameState::PLAYING;
    world_.frame(kDt);
    authored(*referee_).score_local = local;
    authored(*referee_).score_visiting = visiting;
    // A finished match stands at 91 minutes; an unfinished one stops at 37:12, the time expected
    // in its closing line.
    clock_->minutes = menu != nullptr ? 91 : 37;
    clock_->seconds = 12;
    world_.frame(kDt);
    if (menu != nullptr) {
      trace_->half("full_time");
      trace_->result(menu, local, visiting);
      world_.frame(kDt);
    }
  }
  // Ends the match by destroying its referee and clock. From the destroy calls until addReferee,
  // referee_ and clock_ must not be used; afterwards they point at the new match's objects, whose
  // scores start afresh.
  void replaceMatch() {
    world_.destroy(referee_->gameObject());
    world_.destroy(clock_->gameObject());
    world_.frame(kDt);
    world_.frame(kDt);  // the menu, between the matches
    addReferee();
  }
};

TEST_P(MatchTraceTwoMatches, EachMatchHasItsOwnSummaryAndTheClosingLineIsTheLastOnes) {
  const TwoMatches& c = GetParam();
  world_.frame(kDt);
  play(c.firstLocal, c.firstVisiting, c.firstMenu);
  // Reported after the first result but before its referee goes, so it must count in the first
  // summary: a result does not close the figures. The second match then has to start again from
  // [0, 0].
  trace_->pass(*home_, away_);
  replaceMatch();
  play(c.secondLocal, c.secondVisiting, c.secondMenu);
  trace_->finish();

  const auto summaries = lines("summary");
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0]["score"], nlohmann::json::array({c.firstLocal, c.firstVisiting}));
  EXPECT_EQ(summaries[0]["result"], c.firstMenu);
  EXPECT_EQ(summaries[0]["passes"], nlohmann::json::array({1, 0}));
  EXPECT_EQ(summaries[1]["score"], nlohmann::json::array({c.secondLocal, c.secondVisiting}));
  // A match that was stopped has a JSON null as its result, not an empty string or the earlier
  // match's word.
  EXPECT_EQ(summaries[1]["result"],
            c.secondMenu != nullptr ? nlohmann::json(c.secondMenu) : nlohmann::json());
  EXPECT_EQ(summaries[1]["passes"], nlohmann::json::array({0, 0})) << "the first match's pass";
  EXPECT_EQ(lines("result").size(), c.secondMenu != nullptr ? 2u : 1u);
  EXPECT_EQ(lines().back()["ev"], "summary");
  EXPECT_EQ(trace_->closingLine(), c.closing);
}

INSTANTIATE_TEST_SUITE_P(
    ReplayThenQuit, MatchTraceTwoMatches,
    ::testing::Values(TwoMatches{"LostThenStopped", 0, 3, "lose", 0, 2, nullptr,
                                 "stopped at 37:12 0-2"},
                      TwoMatches{"DrawnThenLost", 0, 0, "draw", 0, 1, "lose", "FT 0-1 lose"},
                      TwoMatches{"WonThenDrawn", 2, 1, "win", 1, 1, "draw", "FT 1-1 draw"}),
    [](const ::testing::TestParamInfo<TwoMatches>& info) { return std::string(info.param.name); });

// Only the referee is destroyed here. The five frames without one must not open another match, and
// finish must not add a second summary; the result and score of the match that went are kept for
// the closing line.
TEST_F(MatchTraceTest, AfterAMatchHasGoneTheClosingLineStillNamesIt) {
  world_.frame(kDt);
  authored(*referee_).state = InGameState::PLAYING;
  authored(*referee_).score_local = 1;
  clock_->minutes = 91;
  world_.frame(kDt);
  trace_->result("win", 1, 0);
  world_.frame(kDt);
  world_.destroy(referee_->gameObject());
  for (int i = 0; i < 5; ++i) world_.frame(kDt);  // on the main menu
  trace_->finish();
  EXPECT_EQ(lines("summary").size(), 1u) << "the menu after the match is no match of its own";
  EXPECT_EQ(trace_->closingLine(), "FT 1-0 win");
  EXPECT_EQ(trace_->figures().result, "win");
}

TEST_F(MatchTraceTest, CountsEventsPerSideAndTheLongestStretchOutsidePlay) {
  authored(*referee_).state = InGameState::PLAYING;
  world_.frame(kDt);
  trace_->pass(*home_, away_);
  trace_->pass(*away_, nullptr);
  trace_->shot(*away_);
  trace_->taker("throw_in", *away_);
  trace_->taker("corner", *home_);
  authored(*referee_).state = InGameState::THROW_IN;
  // 120 frames are 2 seconds out of play, against half a second for the 30 frames after the goal,
  // so the throw-in is the longest stop. The tolerance of two frames allows for the frame in which
  // a change is noticed.
  for (int i = 0; i < 120; ++i) world_.frame(kDt);
  authored(*referee_).state = InGameState::PLAYING;
  world_.frame(kDt);
  authored(*referee_).state = InGameState::GOAL;
  for (int i = 0; i < 30; ++i) world_.frame(kDt);  // still stopped when the run ends
  trace_->finish();

  const MatchFigures& f = trace_->figures();
  EXPECT_EQ(f.passes, (MatchFigures::Pair{1, 1}));
  EXPECT_EQ(f.shots, (MatchFigures::Pair{0, 1}));
  EXPECT_EQ(f.throwIns, (MatchFigures::Pair{0, 1}));
  EXPECT_EQ(f.corners, (MatchFigures::Pair{1, 0}));
  EXPECT_NEAR(f.longestStop, 120 * kDt, 2 * kDt);
  EXPECT_EQ(f.longestStopFrom, InGameState::THROW_IN);
  const auto pass = lines("pass");
  ASSERT_EQ(pass.size(), 2u);
  EXPECT_EQ(pass[0]["to"], "Away FL");
  EXPECT_EQ(pass[1]["to"], nullptr);
  // No result was reported and the clock was never moved, so the closing line gives the stop at
  // 00:00 and not a final score.
  EXPECT_EQ(trace_->closingLine(), "stopped at 00:00 0-0");
}

TEST_F(MatchTraceTest, PositionsHaveFixedDecimalsAndNoNegativeZero) {
  world_.frame(kDt);
  // Rounded to two decimals, -0.001 would normally print as -0.00; the sign has to go. -32.456
  // shows that other negative values keep theirs and are rounded to -32.46.
  trace_->trigger("touch_line", *home_, {-0.001f, 0.5f, -32.456f});
  const std::string text = text_->str();
  EXPECT_NE(text.find("\"pos\":[0.00,0.50,-32.46]"), std::string::npos) << text;
  EXPECT_EQ(text.find("-0.00"), std::string::npos);
}

// Position lines come only when asked for, one per interval of game time, with the keepers
// local first, the steered player's name and place (or null), and every field player with his
// side, the local side first.
TEST_F(MatchTraceTest, PositionLinesComeEveryIntervalOfGameTimeOnlyWhenAskedFor) {
  engine::GameObject& keeper = world_.createObject("Keeper");
  keeper.transform().setPosition({0.0f, 0.3f, -48.5f});
  engine::GameObject& keeperOponent = world_.createObject("Keeper Oponent");
  // Another small negative value, this time in a position line: it must come out as 0.00 in the
  // keepers list below.
  keeperOponent.transform().setPosition({-0.004f, 0.3f, 48.5f});
  referee_->keeper = &keeper;
  referee_->keeper_oponent = &keeperOponent;
  ball_->transform().setPosition({1.234f, 0.5f, -2.0f});
  for (int i = 0; i < 30; ++i) world_.frame(kDt);
  EXPECT_TRUE(lines("pos").empty()) << "no interval set";

  referee_->players = {home_};
  referee_->oponents = {away_};
  away_->transform().setPosition({-7.0f, 0.3f, 20.004f});
  // Set after 30 frames, at half a second of game time. The time before it must not be made up for
  // with extra lines.
  trace_->setPositionInterval(0.25);
  for (int i = 0; i < 30; ++i) world_.frame(kDt);
  // Set after 60 frames, about one second in, so the earliest lines have a null steered player and
  // the last one names him.
  ball_->inputPlayer = home_;
  home_->transform().setPosition({3.0f, 0.3f, -4.5f});
  // The total is 89 frames, about 1.48 s, which stops short of the line due at 1.5.
  for (int i = 0; i < 29; ++i) world_.frame(kDt);
  const auto pos = lines("pos");
  // With the interval set, game time ran from 0.5 to about 1.48 s: a line in the first frame at
  // or after 0.5, 0.75, 1.0 and 1.25.
  ASSERT_EQ(pos.size(), 4u) << text_->str();
  for (size_t i = 0; i < pos.size(); ++i) {
    const double due = 0.25 * static_cast<double>(i + 2);
    EXPECT_GE(pos[i]["time"].get<double>(), due - 1e-3) << i;
    EXPECT_LE(pos[i]["time"].get<double>(), due + kDt + 1e-3) << i;
  }
  const std::string text = text_->str();
  // Looked up in the raw text because parsing would turn 0.50 into 0.5 and hide the fixed
  // decimals.
  EXPECT_NE(text.find("\"ball\":[1.23,0.50,-2.00],\"keepers\":[[0.00,0.30,-48.50],[0.00,0.30,"
                      "48.50]],\"steered\":null"),
            std::string::npos)
      << text;
  EXPECT_EQ(pos.back()["steered"]["name"], "Home \"FL\"");
  EXPECT_EQ(pos.back()["steered"]["pos"], nlohmann::json::parse("[3.0,0.3,-4.5]"));
  EXPECT_EQ(text.find("-0.00"), std::string::npos);
  EXPECT_NE(text.find("\"players\":[{\"name\":\"Home \\\"FL\\\"\",\"side\":\"local\",\"pos\":["
                      "3.00,0.30,-4.50]},{\"name\":\"Away FL\",\"side\":\"visiting\",\"pos\":["
                      "-7.00,0.30,20.00]}]"),
            std::string::npos)
      << text;
}

}  // namespace
