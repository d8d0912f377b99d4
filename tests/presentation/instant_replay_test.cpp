#include "presentation/instant_replay.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../match/match_fixture.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_clock.hpp"
#include "match/sphere.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

constexpr float kTick = 1.0f / 60.0f;

/// Notes, while the world draws, where the ball and the camera are in the picture.
class PictureProbe : public engine::EngineSystem {
 public:
  PictureProbe(engine::GameObject& ball, engine::GameObject& camera)
      : ball_(ball), camera_(camera) {}
  void draw() override {
    ball = ball_.transform().position();
    camera = camera_.transform().position();
  }
  glm::vec3 ball{0.0f};
  glm::vec3 camera{0.0f};

 private:
  engine::GameObject& ball_;
  engine::GameObject& camera_;
};

// A goal as the goal-mouth volume gives it: the ball rolled 6 s up the pitch along +x, then
// the visiting goal is scored and the referee's pause begins.
struct GoalScene {
  MatchFixture match;
  PictureProbe* probe = nullptr;
  unsigned long goalTick = 0;

  GoalScene() {
    probe = &match.world.addSystem<PictureProbe>(*match.ball, *match.camera);
    match.step(1, kTick);
    authored(*match.referee).state = InGameState::PLAYING;
    match.sphere->owner = nullptr;
    for (int i = 0; i < 360; ++i) {
      match.ballBody->setPosition(glm::vec3(0.05f * static_cast<float>(i), 1.0f, 20.0f));
      match.ballBody->setVelocity(glm::vec3(0.0f));
      match.step(1, kTick);
    }
    authored(*match.referee).score_local += 1;
    authored(*match.referee).scoredbylocal = true;
    authored(*match.referee).scoredbyvisiting = false;
    authored(*match.referee).timeToChangeState = InGameState_Script::RESTART_DELAY;
    authored(*match.referee).state = InGameState::GOAL;
    goalTick = match.world.time().frameCount();
    match.step(1, kTick);
  }
  std::vector<nlohmann::json> replayLines() const { return match.traced("replay"); }
  bool said(const std::string& kind) const {
    for (const auto& l : replayLines())
      if (l["kind"] == kind) return true;
    return false;
  }
  void press(engine::Key key) {
    match.world.system<engine::Input>()->setKey(key, true);
    match.step(1, kTick);
    match.world.system<engine::Input>()->setKey(key, false);
    match.step(1, kTick);
  }
  std::vector<nlohmann::json> matchLines() const {
    std::vector<nlohmann::json> out;
    for (const auto& l : match.traced())
      if (l["ev"] != "replay") out.push_back(l);
    return out;
  }
};

TEST(InstantReplay, AGoalIsShownAgainFromBehindTheGoalForThePictureOnly) {
  GoalScene scene;
  ASSERT_GT(scene.match.stepUntil([&] { return scene.said("goal"); }, 120), 0);
  const nlohmann::json start = scene.replayLines().front();
  // The last 5 s, ending half a second after the goal.
  EXPECT_EQ(start["to"].get<long long>() - start["from"].get<long long>(), 300);
  EXPECT_EQ(start["to"].get<unsigned long>(), scene.goalTick + 30);
  EXPECT_TRUE(InstantReplay::of(scene.match.world)->playing());

  const glm::vec3 ballNow = scene.match.ball->transform().position();
  const glm::vec3 cameraNow = scene.match.camera->transform().position();
  scene.match.world.draw();
  // The first picture shows where the ball was 4.5 s before the goal, from far up the +z end.
  EXPECT_NEAR(scene.probe->ball.x, 0.05f * (360 - 270 - 1), 0.2f);
  EXPECT_GT(scene.probe->camera.z, cameraNow.z + 5.0f);
  // After the picture the world is as the rules left it, bit for bit.
  EXPECT_EQ(scene.match.ball->transform().position(), ballNow);
  EXPECT_EQ(scene.match.camera->transform().position(), cameraNow);
}

TEST(InstantReplay, APressSkipsItAndTheMatchRunsAsIfNoReplayHadBeen) {
  GoalScene skipped;
  GoalScene watched;
  for (GoalScene* s : {&skipped, &watched})
    ASSERT_GT(s->match.stepUntil([&] { return s->said("goal"); }, 120), 0);
  const auto minutes = skipped.match.clock->minutes;
  const auto seconds = skipped.match.clock->seconds;
  skipped.press(engine::Key::Return);
  EXPECT_FALSE(InstantReplay::of(skipped.match.world)->playing());
  ASSERT_TRUE(skipped.said("end"));
  EXPECT_EQ(skipped.replayLines().back()["why"], "skipped");
  EXPECT_EQ(skipped.match.clock->minutes, minutes);
  EXPECT_EQ(skipped.match.clock->seconds, seconds);

  // Both run on to the kick-off: the referee and the match lines agree tick for tick.
  watched.match.step(2, kTick);
  for (int i = 0; i < 400; ++i) {
    skipped.match.step(1, kTick);
    watched.match.step(1, kTick);
    ASSERT_EQ(skipped.match.referee->state, watched.match.referee->state) << "tick " << i;
  }
  EXPECT_EQ(skipped.match.referee->state, InGameState::PREPARE_TO_KICK_OFF);
  EXPECT_EQ(skipped.matchLines(), watched.matchLines());
  EXPECT_EQ(watched.replayLines().back()["why"], "done");
}

TEST(InstantReplay, SlowMotionPlaysAQuarterAsFastAndTheKickOffEndsIt) {
  GoalScene scene;
  ASSERT_GT(scene.match.stepUntil([&] { return scene.said("goal"); }, 120), 0);
  scene.press(engine::Key::S);
  EXPECT_TRUE(scene.said("slow_on"));
  EXPECT_TRUE(InstantReplay::of(scene.match.world)->slowMotion());
  // 5 s of footage at 0.25x would take 20 s; the referee's pause is never lengthened.
  const int ran = scene.match.stepUntil([&] { return scene.said("end"); }, 600);
  ASSERT_GT(ran, 0);
  EXPECT_EQ(scene.replayLines().back()["why"], "kick_off");
  EXPECT_NE(scene.match.referee->state, InGameState::GOAL);
}

// A match with a save 3 s into open play and then the goal: the highlights play both, in order.
struct HighlightsScene : GoalScene {
  HighlightsScene() {
    EXPECT_GT(match.stepUntil([&] { return said("end"); }, 600), 0);
    // Back to open play; the visiting keeper dives after a second, and the ball rolls on.
    authored(*match.referee).state = InGameState::PLAYING;
    match.step(60, kTick);
    match.keeperOponent->state = GoalKeeper_State::JUMP_LEFT;
    match.step(120, kTick);
  }
  std::vector<nlohmann::json> shown() const {
    std::vector<nlohmann::json> out;
    for (const auto& l : replayLines())
      if (l["kind"] == "highlight") out.push_back(l);
    return out;
  }
};

TEST(Highlights, TheGoalsAndSavesPlayInOrderAPressGoesToTheNextAndTheEndIsSaid) {
  HighlightsScene scene;
  InstantReplay& replay = *InstantReplay::of(scene.match.world);
  ASSERT_EQ(replay.clips().size(), 2u);
  EXPECT_EQ(replay.clips()[0].event, "goal");
  EXPECT_EQ(replay.clips()[1].event, "save");
  // 4 s before the dive and 1 s after it.
  EXPECT_EQ(replay.clips()[1].frames.size(), 301u);

  ASSERT_TRUE(replay.playHighlights());
  ASSERT_EQ(scene.shown().size(), 1u);
  EXPECT_EQ(scene.shown()[0]["event"], "goal");
  EXPECT_EQ(scene.shown()[0]["score"], "1-0");
  scene.press(engine::Key::Return);
  ASSERT_EQ(scene.shown().size(), 2u);
  EXPECT_EQ(scene.shown()[1]["event"], "save");
  EXPECT_EQ(scene.shown()[1]["clip"], 2);
  EXPECT_EQ(scene.shown()[1]["of"], 2);
  // The last one runs to its end on its own; the clips play at full time's scale 0 too.
  scene.match.world.time().setTimeScale(0.0f);
  ASSERT_GT(scene.match.stepUntil([&] { return !replay.highlightsPlaying(); }, 400), 0);
  EXPECT_EQ(scene.replayLines().back()["kind"], "highlights_end");
  EXPECT_EQ(scene.replayLines().back()["why"], "done");
}

TEST(Highlights, EscapeGoesBackAtOnce) {
  HighlightsScene scene;
  InstantReplay& replay = *InstantReplay::of(scene.match.world);
  ASSERT_TRUE(replay.playHighlights());
  scene.press(engine::Key::Escape);
  EXPECT_FALSE(replay.highlightsPlaying());
  EXPECT_EQ(scene.shown().size(), 1u);
  EXPECT_EQ(scene.replayLines().back()["why"], "back");
}

TEST(Highlights, NothingToShowBeforeAnyGoalOrSave) {
  MatchFixture match;
  match.step(30, kTick);
  EXPECT_FALSE(InstantReplay::of(match.world)->playHighlights());
}

}  // namespace
