/*
 * Checks the input the autoplay feeds into a match whose referee, ball component and players are
 * disabled, while the shoot control stays enabled. A test sets the referee's state, the ball's
 * owner and the steered player, runs frames at 60 per second, and reads back the Space key, the
 * stick axes or the shoot flags on the ball. The players' own scripts do not run, so a distance
 * set at the start holds for the whole test.
 */
#include "match/autoplay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/input/key.hpp"
#include "match/in_game_state_script.hpp"
#include "match/player_script.hpp"
#include "match/shoot_script.hpp"
#include "match/sphere.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// The match as the autoplay sees it, with every match component switched off: only the
/// autoplay acts, so what changes is the input it feeds, and the game state it must leave alone
/// stays as the test set it.
class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = &engine::Input::install(world_);
    autoplay_ = &Autoplay::install(world_);

    engine::GameObject& camera = world_.createObject("MainCamera");
    camera.setTag("MainCamera");
    referee_ = &camera.addComponent<InGameState_Script>();
    referee_->setEnabled(false);

    engine::GameObject& ballObject = world_.createObject("Ball");
    ballObject.setTag("Ball");
    ball_ = &ballObject.addComponent<Sphere>();
    ball_->setEnabled(false);
    referee_->sphere = ball_;

    engine::GameObject& goal = world_.createObject("Goal Visiting");
    goal.transform().setPosition({0.0f, 0.3f, 50.0f});
    me_ = addPlayer("Home 1", "PlayerTeam1", {0.0f, 0.3f, 0.0f}, &goal.transform());
    // Mate and opponent both start 50 units from the steered player (30 across, 40 along), out of
    // the play; tests that need them close move them.
    mate_ = addPlayer("Home 2", "PlayerTeam1", {-30.0f, 0.3f, -40.0f}, &goal.transform());
    opponent_ = addPlayer("Away 1", "OponentTeam", {30.0f, 0.3f, 40.0f}, nullptr);
    referee_->passer = me_->getComponent<Player_Script>();

    engine::GameObject& control = world_.createObject("Shoot Button");
    shoot_ = &control.addComponent<Shoot_Script>();
    shoot_->sphere = &ballObject;
  }

  engine::GameObject* addPlayer(const std::string& name, const std::string& tag, glm::vec3 pos,
                                engine::Transform* goal) {
    engine::GameObject& o = world_.createObject(name);
    o.setTag(tag);
    o.transform().setPosition(pos);
    Player_Script& p = o.addComponent<Player_Script>();
    p.setEnabled(false);
    p.goalPosition = goal;
    p.state = Player_State::MOVE_AUTOMATIC;
    return &o;
  }

  void setCamera(float yawDegrees, float pitchDegrees) {
    referee_->gameObject().transform().setEulerAngles({pitchDegrees, yawDegrees, 0.0f});
  }

  /// Runs frames and counts the frames on which the pass key was down.
  int framesWithPass(int frames) {
    // A key held for three frames counts 3, so a result of 1 means one tap a single frame long.
    int held = 0;
    for (int i = 0; i < frames; ++i) {
      world_.frame(kDt);
      if (input_->held(engine::Key::Space)) ++held;
    }
    return held;
  }

  /// The world direction the steered player would run in with the stick as the input reads it
  /// now: p + right·h + forward·v of the camera, horizontal parts only.
  glm::vec3 steeredDirection() const {
    const engine::Transform& cam = referee_->gameObject().transform();
    const float h = input_->axis("Horizontal");
    const float v = input_->axis("Vertical");
    glm::vec3 d = cam.right() * h + cam.forward() * v;
    d.y = 0.0f;
    // A centred stick gives the zero vector, since normalising it would divide by zero.
    return glm::length(d) > 1e-5f ? glm::normalize(d) : glm::vec3(0.0f);
  }

  void carry() {
    authored(*referee_).state = InGameState::PLAYING;
    ball_->owner = me_;
    ball_->inputPlayer = me_;
    // The ball goes 1 / 1.5 = 0.67 units in front, measured from his position and facing at this
    // moment, so tests move him before they call carry. After a later turn the ball has to be
    // placed again.
    ball_->transform().setPosition(me_->transform().position() + me_->transform().forward() / 1.5f);
    me_->getComponent<Player_Script>()->state = Player_State::CONTROLLING;
  }

  engine::World world_;
  engine::Input* input_ = nullptr;
  Autoplay* autoplay_ = nullptr;
  InGameState_Script* referee_ = nullptr;
  Sphere* ball_ = nullptr;
  Shoot_Script* shoot_ = nullptr;
  engine::GameObject* me_ = nullptr;
  engine::GameObject* mate_ = nullptr;
  engine::GameObject* opponent_ = nullptr;
};

TEST_F(AutoplayTest, TakesTheLocalKickOffWithOneTapOfPass) {
  authored(*referee_).state = InGameState::PREPARE_TO_KICK_OFF;
  referee_->passer->state = Player_State::KICK_OFFER;
  ball_->owner = me_;
  int firstFrame = -1;
  int held = 0;
  // The full 180 frames (3 s) are run even after the tap, so a repeated tap would show up in
  // `held`.
  for (int i = 0; i < 180; ++i) {
    world_.frame(kDt);
    if (input_->held(engine::Key::Space)) {
      if (firstFrame < 0) firstFrame = i;
      ++held;
    }
  }
  EXPECT_EQ(held, 1) << "one tap, and none while the kick-off waits for the referee";
  EXPECT_GE(firstFrame * kDt, autoplay_->reactionMin - 2 * kDt) << "a moment's thought first";
  EXPECT_LE(firstFrame * kDt, autoplay_->reactionMax + 2 * kDt);
  EXPECT_EQ(referee_->state, InGameState::PREPARE_TO_KICK_OFF)
      << "the autoplay writes no game state";
  EXPECT_EQ(ball_->owner, me_);
}

// The last two cases name the local player as taker, so there it is the state alone that must keep
// the autoplay still.
TEST_F(AutoplayTest, LeavesTheVisitorsRestartsAndTheGoalCelebrationAlone) {
  struct Case {
    const char* what;
    InGameState state;
    engine::GameObject* taker;
  };
  const Case cases[] = {
      {"visiting throw-in", InGameState::THROW_IN_CHASING, opponent_},
      {"visiting corner", InGameState::CORNER_CHASING, opponent_},
      {"goal", InGameState::GOAL, me_},
      {"goal kick run-up", InGameState::GOAL_KICK_RUNNING, me_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    authored(*referee_).state = c.state;
    referee_->candidateToThrowIn = c.taker;
    EXPECT_EQ(framesWithPass(150), 0);
    EXPECT_EQ(input_->axis("Horizontal"), 0.0f);
    EXPECT_EQ(input_->axis("Vertical"), 0.0f);
  }
}

TEST_F(AutoplayTest, TakesTheLocalThrowInsAndCornersWithThePassKey) {
  for (const InGameState state : {InGameState::THROW_IN_CHASING, InGameState::CORNER_CHASING}) {
    // GOAL is a state the autoplay sits out, so two frames of it separate the restarts and the
    // second one counts as new.
    authored(*referee_).state = InGameState::GOAL;
    framesWithPass(2);
    authored(*referee_).state = state;
    referee_->candidateToThrowIn = me_;
    EXPECT_EQ(framesWithPass(150), 1) << static_cast<int>(state);
  }
}

// From the origin the goal at z = 50 lies along +z, and that is the direction wanted under each of
// the five cameras. The stick values depend on the yaw, which is why the direction is rebuilt from
// the axes and the camera.
TEST_F(AutoplayTest, DribblesTowardTheGoalWhateverWayTheCameraLooks) {
  struct Case {
    float yaw;
    float pitch;
  };
  const Case cases[] = {
      {0.0f, 35.0f}, {90.0f, 20.0f}, {180.0f, 45.0f}, {-135.0f, 10.0f}, {30.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("camera yaw " + std::to_string(c.yaw));
    setCamera(c.yaw, c.pitch);
    carry();
    world_.frame(kDt);
    world_.frame(kDt);
    const glm::vec3 d = steeredDirection();
    EXPECT_NEAR(d.x, 0.0f, 0.05f);
    EXPECT_NEAR(d.z, 1.0f, 0.05f) << "the goal lies straight up the pitch";
    EXPECT_LE(std::max(std::fabs(input_->axis("Horizontal")), std::fabs(input_->axis("Vertical"))),
              1.0f);
  }
}

TEST_F(AutoplayTest, TurnsACarrierRoundGraduallySoThatNoTurnReadsAsAReversal) {
  setCamera(0.0f, 35.0f);
  carry();
  me_->transform().setEulerAngles({0.0f, 180.0f, 0.0f});  // facing away from the goal
  // carry put the ball in front of his old facing, so it is set again at his feet after the turn.
  ball_->transform().setPosition(me_->transform().position() + me_->transform().forward() / 1.5f);
  world_.frame(kDt);
  world_.frame(kDt);
  const glm::vec3 d = steeredDirection();
  const glm::vec3 facing = me_->transform().forward();
  // The clamp keeps a dot product that rounds to just over 1 out of acos, which would return NaN.
  const float turned = glm::degrees(std::acos(
      std::clamp(glm::dot(d, glm::normalize(glm::vec3(facing.x, 0, facing.z))), -1.0f, 1.0f)));
  EXPECT_GT(turned, 5.0f);
  // The goal is 180 degrees round, but the stick may ask for no more than maxCarrierTurn from his
  // present facing; one degree is left as slack.
  EXPECT_LE(turned, autoplay_->maxCarrierTurn + 1.0f);
}

// The ball has no owner but is still assigned to the steered player. It lies 10 units to -x at his
// own z, so the run must go straight along -x.
TEST_F(AutoplayTest, RunsTheSteeredPlayerAtALooseBall) {
  setCamera(90.0f, 30.0f);
  authored(*referee_).state = InGameState::PLAYING;
  ball_->owner = nullptr;
  ball_->inputPlayer = me_;
  ball_->transform().setPosition({-10.0f, 0.5f, 0.0f});
  world_.frame(kDt);
  world_.frame(kDt);
  const glm::vec3 d = steeredDirection();
  EXPECT_NEAR(d.x, -1.0f, 0.05f);
  EXPECT_NEAR(d.z, 0.0f, 0.05f);
  EXPECT_EQ(framesWithPass(60), 0) << "no tackle on a loose ball";
}

TEST_F(AutoplayTest, ShootsNearTheGoalThroughTheShootControl) {
  setCamera(0.0f, 35.0f);
  me_->transform().setPosition({0.0f, 0.3f, 40.0f});
  carry();
  bool held = false;
  bool released = false;
  for (int i = 0; i < 120 && !released; ++i) {
    world_.frame(kDt);
    held = held || ball_->pressiPhoneShootButton;
    // The end flag counts only after a press has been seen, and the loop stops there, before a new
    // hold can begin.
    released = held && ball_->pressiPhoneShootButtonEnded;
  }
  EXPECT_TRUE(held) << "the control is pressed and held";
  EXPECT_TRUE(released) << "then let go, which asks for the shot";
  EXPECT_FALSE(ball_->pressiPhoneShootButton);
}

TEST_F(AutoplayTest, SlidesOffTheShootControlWhenTheBallIsLostDuringTheHold) {
  setCamera(0.0f, 35.0f);
  me_->transform().setPosition({0.0f, 0.3f, 40.0f});
  carry();
  for (int i = 0; i < 120 && !ball_->pressiPhoneShootButton; ++i) world_.frame(kDt);
  ASSERT_TRUE(ball_->pressiPhoneShootButton);
  // The opponent takes the ball in mid-hold. The end flag is checked after each frame, because one
  // that was raised and cleared again would not show at the end.
  ball_->owner = opponent_;
  for (int i = 0; i < 60; ++i) {
    world_.frame(kDt);
    EXPECT_FALSE(ball_->pressiPhoneShootButtonEnded) << "no shot is asked for";
  }
  EXPECT_FALSE(ball_->pressiPhoneShootButton);
}

TEST_F(AutoplayTest, PassesWhenPressedAndAMateIsFreeAhead) {
  setCamera(0.0f, 35.0f);
  me_->transform().setPosition({0.0f, 0.3f, -20.0f});
  // The mate is 8 units further up the pitch and the opponent about 2 units away, so the carrier
  // is pressed but has a way out.
  mate_->transform().setPosition({1.0f, 0.3f, -12.0f});
  opponent_->transform().setPosition({0.5f, 0.3f, -18.0f});
  carry();
  EXPECT_EQ(framesWithPass(10), 1);
}

// The pressure is the same as in the test above, but the mate is 10 units behind, and in 2 s no
// pass may come.
TEST_F(AutoplayTest, KeepsTheBallWhenNoMateIsFreeAhead) {
  setCamera(0.0f, 35.0f);
  me_->transform().setPosition({0.0f, 0.3f, -20.0f});
  mate_->transform().setPosition({0.0f, 0.3f, -30.0f});  // behind
  opponent_->transform().setPosition({0.5f, 0.3f, -18.0f});
  carry();
  EXPECT_EQ(framesWithPass(120), 0);
}

TEST_F(AutoplayTest, SometimesTacklesAnOpposingCarrierAtCloseRange) {
  setCamera(0.0f, 35.0f);
  authored(*referee_).state = InGameState::PLAYING;
  ball_->inputPlayer = me_;
  ball_->owner = opponent_;
  opponent_->transform().setPosition({0.0f, 0.3f, 1.5f});
  ball_->transform().setPosition({0.0f, 0.5f, 0.9f});
  const int taps = framesWithPass(120);
  EXPECT_GE(taps, 1);
  // In 2 s a cooldown of 0.8, for instance, leaves room for taps at 0, 0.8 and 1.6: 2 / 0.8 is cut
  // down to 2, plus 1 for the tap at the start.
  EXPECT_LE(taps, static_cast<int>(120 * kDt / autoplay_->tackleCooldown) + 1)
      << "not faster than its cooldown";
}

}  // namespace
