/*
 * Checks the match clock: how game time becomes minutes, seconds and label text, and when that
 * time advances. Tests start a scene at a chosen time and referee state, step whole frames, then
 * read the clock's fields and its label. Parameterised cases cover the reading while the clock
 * stands; the others cover running, pausing and a missing referee.
 */
#include "presentation/scorer_time_hud.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/core/world.hpp"
#include "engine/ui/text.hpp"
#include "match/in_game_state_script.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

// A clock whose label sits on a child, as in the match scene, next to a referee that stands
// still (disabled) so that a test sets its state.
struct ClockScene {
  engine::World world;
  InGameState_Script* referee = nullptr;
  ScorerTimeHUD* clock = nullptr;
  engine::Text* label = nullptr;

  explicit ClockScene(float startTime, InGameState state) {
    engine::GameObject& camera = world.createObject("Main Camera");
    camera.setTag("MainCamera");
    referee = &camera.addComponent<InGameState_Script>();
    referee->setEnabled(false);
    authored(*referee).state = state;
    engine::GameObject& hud = world.createObject("Clock");
    clock = &hud.addComponent<ScorerTimeHUD>();
    clock->timeMatch = startTime;
    label = &world.createObject("ClockText", &hud).addComponent<engine::Text>();
    // Placeholder text that differs from every expected reading, so a label the clock never wrote
    // to cannot pass.
    label->text = "scene text";
  }
  void step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) world.frame(dt);
  }
};

struct ClockCase {
  float timeMatch;
  std::int32_t minutes;
  std::int32_t seconds;
  const char* text;
};

// GoogleTest finds this overload by its name and uses it to describe a failing case, instead of
// dumping the struct's bytes.
void PrintTo(const ClockCase& c, std::ostream* os) {
  *os << c.timeMatch << " s reads \"" << c.text << "\"";
}

// "2705_5s" for the case of 2705.5 seconds.
std::string clockCaseName(const ::testing::TestParamInfo<ClockCase>& info) {
  std::ostringstream name;
  name << info.param.timeMatch;
  std::string text = name.str();
  // GoogleTest allows just letters, digits and underscores in these names, so the decimal point
  // has to go. Names must also be unique: 59.99 and 59.996 become 59_99s and 59_996s.
  std::replace(text.begin(), text.end(), '.', '_');
  return text + "s";
}

class ClockReading : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockReading, TruncatesToWholeSecondsAndPadsToTwoDigits) {
  const ClockCase& c = GetParam();
  // Outside open play the clock stands, so the label shows exactly the starting time.
  ClockScene scene(c.timeMatch, InGameState::GOAL);
  scene.step();
  EXPECT_EQ(scene.clock->minutes, c.minutes);
  EXPECT_EQ(scene.clock->seconds, c.seconds);
  EXPECT_EQ(scene.label->text, c.text);
}

// 59.996 must read 00:59, where rounding would give 01:00. Minutes are not wrapped into hours:
// 6125 s is 102 * 60 + 5, which reads 102:05 with three digits.
INSTANTIATE_TEST_SUITE_P(
    Times, ClockReading,
    ::testing::Values(ClockCase{0.0f, 0, 0, "00:00"}, ClockCase{59.99f, 0, 59, "00:59"},
                      ClockCase{59.996f, 0, 59, "00:59"}, ClockCase{60.0f, 1, 0, "01:00"},
                      ClockCase{247.0f, 4, 7, "04:07"}, ClockCase{2705.5f, 45, 5, "45:05"},
                      ClockCase{5460.0f, 91, 0, "91:00"}, ClockCase{6125.0f, 102, 5, "102:05"}),
    clockCaseName);

TEST(ScorerTimeHUD, RunsOnlyInOpenPlayAtTheTransformRate) {
  ClockScene scene(0.0f, InGameState::PLAYING);
  scene.clock->TRANSFORM_TIME = 30.0f;
  // Each frame adds 30 / 60 = 0.5 game seconds, so 61 frames give 30.5. Ending mid-second keeps
  // small float errors from changing the 00:30 on the label.
  scene.step(61);
  // Just over one real second at 30 game seconds per second.
  EXPECT_NEAR(scene.clock->timeMatch, 30.5f, 0.01f);
  EXPECT_EQ(scene.label->text, "00:30");

  for (InGameState stopped :
       {InGameState::PREPARE_TO_KICK_OFF, InGameState::GOAL, InGameState::THROW_IN_CHASING,
        InGameState::CORNER_DOING, InGameState::GOAL_KICK_KICKING}) {
    authored(*scene.referee).state = stopped;
    const float before = scene.clock->timeMatch;
    scene.step(30);
    // Exact equality is meant: a stopped clock adds nothing, so there is no rounding to allow for.
    EXPECT_EQ(scene.clock->timeMatch, before) << toString(stopped);
    EXPECT_EQ(scene.label->text, "00:30") << toString(stopped);
  }
}

TEST(ScorerTimeHUD, StandsStillWhileTheGameIsPaused) {
  ClockScene scene(100.0f, InGameState::PLAYING);
  scene.world.time().setTimeScale(0.0f);
  scene.step(120);
  EXPECT_EQ(scene.clock->timeMatch, 100.0f);
  EXPECT_EQ(scene.label->text, "01:40");
  scene.world.time().setTimeScale(1.0f);
  scene.step(60);
  // The rate is left at its default here, and 60 frames of 1/60 s bring one game second.
  EXPECT_NEAR(scene.clock->timeMatch, 101.0f, 0.01f);
}

TEST(ScorerTimeHUD, LeavesTheSceneTextWithoutAReferee) {
  engine::World world;
  engine::GameObject& hud = world.createObject("Clock");
  auto& clock = hud.addComponent<ScorerTimeHUD>();
  clock.timeMatch = 75.0f;
  auto& label = hud.addComponent<engine::Text>();
  label.text = "scene text";
  world.frame(1.0f / 60.0f);
  // Without a referee the clock neither advances nor writes: 75 s would otherwise read 01:15.
  EXPECT_EQ(label.text, "scene text");
  EXPECT_EQ(clock.timeMatch, 75.0f);
}

TEST(FormatClock, NegativeValuesKeepTheirSignInFrontOfTwoDigits) {
  // The padding counts digits and not the sign, so -1 becomes -01 and not -1.
  EXPECT_EQ(formatClock(-1, -5), "-01:-05");
  EXPECT_EQ(formatClock(7, 3), "07:03");
}

}  // namespace
