/*
 * Drives the ball's script through a small simulated pitch and checks what it does to the players,
 * marker, shadow and input fields around it. Each test builds its own PlayerWorld, places players,
 * sets the referee's state, keys or stick directly, steps a few frames and then reads the public
 * fields. Player choice depends on accumulated time, so those tests step in eighths of a second,
 * while the others use the default frame. State is often forced between steps, so the order of
 * assignments and steps is part of each check.
 */
#include "match/sphere.hpp"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/in_game_state_script.hpp"
#include "match/player_script.hpp"
#include "tests/match/player_world.hpp"
#include "tests/match/referee_authoring.hpp"

using engine::Key;

namespace {

// Compares axis by axis with non-fatal checks, so one failure still reports the other two axes.
// The default tolerance only absorbs float rounding.
void expectVec(glm::vec3 got, glm::vec3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

/// Degrees between two rotations.
float angleBetween(glm::quat a, glm::quat b) {
  // The inverse of a times b is the turn that leads from a to b. Normalising first keeps rounding
  // in the quaternions' length out of the angle.
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

// An exact binary fraction, so four frames make exactly 0.5 s and the fifth passes it.
constexpr float kEighth = 0.125f;

TEST(Sphere, SelectsTheNearestSelectablePlayerEveryHalfSecond) {
  PlayerWorld w;
  Player_Script& far = w.addPlayer("far", "PlayerTeam1", {0, 0, 20});
  Player_Script& near = w.addPlayer("near", "PlayerTeam1", {3, 0, 36});
  Player_Script& nearest = w.addPlayer("nearest but unselectable", "PlayerTeam1", {0, 0, 39});
  // Set far beyond the 1.25 s this test simulates, so the closest player stays out of the choice
  // throughout and the one at z = 36 must win.
  nearest.timeToBeSelectable = 100.0f;
  nearest.temporallyUnselectable = true;
  authored(*w.referee).state = InGameState::PLAYING;
  w.setStick(1.0f, 0.0f);

  w.step(4, kEighth);
  EXPECT_EQ(w.sphere->inputPlayer, nullptr) << "0.5 s is not yet more than half a second";
  EXPECT_EQ(near.state, Player_State::PREPARE_TO_KICK_OFF);

  w.step(1, kEighth);
  EXPECT_EQ(w.sphere->inputPlayer, &near.gameObject());
  EXPECT_EQ(w.sphere->lastCandidatePlayer, &near.gameObject());
  // The timer restarts from exactly zero and drops the 0.125 s by which 0.625 s overshot the
  // limit. The next choice therefore needs five more frames, which the 3 + 2 split below relies
  // on.
  EXPECT_EQ(w.sphere->timeToSelectAgain, 0.0f);
  EXPECT_EQ(near.state, Player_State::CONTROLLING);
  EXPECT_EQ(far.state, Player_State::PREPARE_TO_KICK_OFF);

  // The marker stands where the chosen player stood when the ball chose him (he has taken his
  // first step since) and points the way the stick is pushed (+x).
  expectVec(w.marker->position(),
            near.transform().position() - near.actualVelocityPlayer + glm::vec3(0, 0.1f, 0));
  expectVec(w.marker->forward(), {1, 0, 0});

  // Another player comes nearer; control changes only at the next selection.
  w.setStick(0.0f, 0.0f);
  far.state = Player_State::THROW_IN;
  far.transform().setPosition({0, 0, 39.5f});
  // Three frames bring the timer to 0.375 s, so the old choice must hold although far is now
  // closer. Two more reach 0.625 s and hand control over.
  w.step(3, kEighth);
  EXPECT_EQ(w.sphere->inputPlayer, &near.gameObject());
  w.step(2, kEighth);
  EXPECT_EQ(w.sphere->inputPlayer, &far.gameObject());
  EXPECT_EQ(far.state, Player_State::CONTROLLING);
}

// Both players share height and depth and stand at x = -3 and x = 3, so they are equally far from
// a ball on x = 0. A search that let an equal distance replace its current best would pick the
// second one.
TEST(Sphere, ATieGoesToTheEarlierPlayer) {
  PlayerWorld w;
  Player_Script& first = w.addPlayer("first", "PlayerTeam1", {-3, 0.2f, 40});
  w.addPlayer("second", "PlayerTeam1", {3, 0.2f, 40});
  first.state = Player_State::THROW_IN;
  authored(*w.referee).state = InGameState::PLAYING;
  w.step(5, kEighth);
  EXPECT_EQ(w.sphere->inputPlayer, &first.gameObject());
}

TEST(Sphere, NobodySelectableLeavesNoSteeredPlayerAndTheMarkerInPlace) {
  PlayerWorld w;
  Player_Script& only = w.addPlayer("only", "PlayerTeam1", {0, 0, 35});
  authored(*w.referee).state = InGameState::PLAYING;
  w.step(5, kEighth);
  // Without a successful first choice the null checks further down would prove nothing, since the
  // field also starts out null.
  ASSERT_EQ(w.sphere->inputPlayer, &only.gameObject());
  const glm::vec3 markerAt = w.marker->position();

  only.timeToBeSelectable = 100.0f;
  only.temporallyUnselectable = true;
  // The first selection left him in CONTROLLING. Moving him out of it lets the state check below
  // detect a selection that wrongly takes him again.
  only.state = Player_State::MOVE_AUTOMATIC;
  w.step(5, kEighth);
  EXPECT_EQ(w.sphere->inputPlayer, nullptr);
  EXPECT_EQ(w.sphere->lastCandidatePlayer, nullptr);
  EXPECT_NE(only.state, Player_State::CONTROLLING);
  expectVec(w.marker->position(), markerAt);
}

// One row of the table: the state a player is in when he is selected, and the state he must have
// right afterwards.
struct SelectionStateCase {
  Player_State before;
  Player_State after;
};

TEST(Sphere, SelectionPutsTheSteeredPlayerInControlUnlessHeIsKickingTurningOrSliding) {
  const SelectionStateCase cases[] = {
      {Player_State::MOVE_AUTOMATIC, Player_State::CONTROLLING},
      {Player_State::STOLE_BALL, Player_State::CONTROLLING},
      {Player_State::THROW_IN, Player_State::CONTROLLING},
      {Player_State::PASSING, Player_State::PASSING},
      {Player_State::SHOOTING, Player_State::SHOOTING},
      {Player_State::PICK_BALL, Player_State::PICK_BALL},
      {Player_State::CHANGE_DIRECTION, Player_State::CHANGE_DIRECTION},
      {Player_State::TACKLE, Player_State::TACKLE},
  };
  for (const SelectionStateCase& c : cases) {
    SCOPED_TRACE(toString(c.before));
    PlayerWorld w;
    Player_Script& p = w.addPlayer("p", "PlayerTeam1", {0, 0, 35});
    // This frame runs before the state under test is written, so ordinary stepping cannot alter
    // that state. From there on only the direct call below acts on the player.
    w.step();
    p.state = c.before;
    // Puts the timer past the half-second limit by hand, so a single direct call selects without
    // stepping any frames.
    w.sphere->timeToSelectAgain = 0.6f;
    w.sphere->ActivateNearestPlayer();
    ASSERT_EQ(w.sphere->inputPlayer, &p.gameObject());
    EXPECT_EQ(p.state, c.after);
  }
}

TEST(Sphere, NoSelectionOutsideOpenPlay) {
  PlayerWorld w;
  Player_Script& local = w.addPlayer("local", "PlayerTeam1", {0, 0, 35});
  Player_Script& visitor = w.addPlayer("visitor", "OponentTeam", {0, 0, 45});
  authored(*w.referee).state = InGameState::THROW_IN_CHASING;
  w.setStick(0.5f, 0.0f);
  // Ten frames are 1.25 s, more than twice the selection interval, so a timer that kept running
  // during a restart would have chosen somebody by now.
  w.step(10, kEighth);
  EXPECT_EQ(w.sphere->inputPlayer, nullptr);
  EXPECT_EQ(w.sphere->timeToSelectAgain, 0.0f) << "restarts do not count toward the next selection";
  EXPECT_EQ(local.state, Player_State::PREPARE_TO_KICK_OFF);
  EXPECT_EQ(visitor.state, Player_State::PREPARE_TO_KICK_OFF);
  EXPECT_EQ(w.sphere->fHorizontal, 1.0f) << "the stick is still read";
}

// Unlike the choice of the steered player, this one has no half-second wait: a single default
// frame is enough to change the visitor's state. The closer visitor at z = 41 is passed over
// because he is unselectable.
TEST(Sphere, SendsTheNearestSelectableVisitorAfterALooseOrLocalBall) {
  PlayerWorld w;
  Player_Script& local = w.addPlayer("local", "PlayerTeam1", {0, 0, 10});
  Player_Script& nearV = w.addPlayer("near", "OponentTeam", {0, 0, 45});
  Player_Script& farV = w.addPlayer("far", "OponentTeam", {0, 0, 60});
  Player_Script& busy = w.addPlayer("just kicked", "OponentTeam", {0, 0, 41});
  busy.timeToBeSelectable = 100.0f;
  busy.temporallyUnselectable = true;
  busy.state = Player_State::THROW_IN;
  authored(*w.referee).state = InGameState::PLAYING;

  w.step();
  EXPECT_EQ(nearV.state, Player_State::STOLE_BALL);
  EXPECT_EQ(farV.state, Player_State::MOVE_AUTOMATIC);
  EXPECT_EQ(busy.state, Player_State::THROW_IN);

  // A local carrier is chased as well.
  w.sphere->owner = &local.gameObject();
  // The ball goes with its carrier to about z = 10, so this visitor, 2 units from him, is now the
  // nearest, while the earlier chaser is some 35 units away.
  farV.transform().setPosition(local.transform().position() + glm::vec3(0, 0, 2));
  w.step();
  EXPECT_EQ(farV.state, Player_State::STOLE_BALL);

  // While a visitor carries the ball, their states are their own.
  nearV.state = Player_State::OPONENT_ATTACK;
  // Both forced states differ from STOLE_BALL and MOVE_AUTOMATIC, the ones seen above, so any
  // write to either visitor during the step would show.
  farV.state = Player_State::GO_ORIGIN;
  w.sphere->owner = &nearV.gameObject();
  w.step();
  EXPECT_EQ(nearV.state, Player_State::OPONENT_ATTACK);
  EXPECT_EQ(farV.state, Player_State::GO_ORIGIN);
}

// The four inputs come first, a key and an on-screen flag for each action, followed by the two
// merged results expected after one frame.
struct ButtonCase {
  const char* name;
  bool spaceHeld;
  bool passFlag;
  bool controlHeld;
  bool shootFlag;
  bool wantPass;
  bool wantShoot;
};

// Each result is the OR of its own key and flag, and the pass pair must not leak into the shoot
// pair or the other way round.
TEST(Sphere, KeysAndOnScreenButtonsMerge) {
  const ButtonCase cases[] = {
      {"nothing", false, false, false, false, false, false},
      {"space", true, false, false, false, true, false},
      {"pass button", false, true, false, false, true, false},
      {"space and pass button", true, true, false, false, true, false},
      {"left control", false, false, true, false, false, true},
      {"shoot button", false, false, false, true, false, true},
      {"left control and shoot button", false, false, true, true, false, true},
      {"everything", true, true, true, true, true, true},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    w.input->setKey(Key::Space, c.spaceHeld);
    w.input->setKey(Key::LeftControl, c.controlHeld);
    w.sphere->pressiPhonePassButton = c.passFlag;
    w.sphere->pressiPhoneShootButton = c.shootFlag;
    w.step();
    EXPECT_EQ(w.sphere->bPassButton, c.wantPass);
    EXPECT_EQ(w.sphere->bShootButton, c.wantShoot);
    EXPECT_FALSE(w.sphere->bShootButtonFinished) << "holding is not a shot request";
  }
}

TEST(Sphere, StickFieldsHoldTwiceTheAxes) {
  PlayerWorld w;
  w.setStick(0.3f, -0.75f);
  w.step();
  EXPECT_FLOAT_EQ(w.sphere->fHorizontal, 0.6f);
  EXPECT_FLOAT_EQ(w.sphere->fVertical, -1.5f);
  // The stick keeps its earlier values, so the keys add to them: 0.3 + 1 is clamped to 1 and
  // doubled to 2, while -0.75 + 1 = 0.25 doubles to 0.5.
  w.input->setKey(Key::Right, true);
  w.input->setKey(Key::Up, true);
  w.step();
  EXPECT_FLOAT_EQ(w.sphere->fHorizontal, 2.0f) << "key and stick clamp to 1 before doubling";
  EXPECT_FLOAT_EQ(w.sphere->fVertical, 0.5f);
}

// The request is raised on the frame of the release, not while the key is down, and the hold time
// is already back to 0 on that same frame.
TEST(Sphere, ReleasingShootLatchesARequestUntilSomeoneConsumesIt) {
  PlayerWorld w;
  w.input->setKey(Key::LeftControl, true);
  w.step(3);
  EXPECT_NEAR(w.sphere->timeShootButtonPressed, 3 * PlayerWorld::kFrame, 1e-6f);
  EXPECT_FALSE(w.sphere->bShootButtonFinished);

  w.input->setKey(Key::LeftControl, false);
  w.step();
  EXPECT_TRUE(w.sphere->bShootButtonFinished);
  EXPECT_EQ(w.sphere->timeShootButtonPressed, 0.0f);
  w.step(20);
  EXPECT_TRUE(w.sphere->bShootButtonFinished) << "the ball never clears its own request";

  // Plays the part of the consumer by clearing the latch, so that the next request can only come
  // from the on-screen flag.
  w.sphere->bShootButtonFinished = false;
  w.sphere->pressiPhoneShootButtonEnded = true;
  w.step();
  EXPECT_TRUE(w.sphere->bShootButtonFinished) << "the on-screen release requests a shot too";
}

TEST(Sphere, CarriedBallSitsInFrontOfTheCarrier) {
  PlayerWorld w;
  Player_Script& carrier = w.addPlayer("carrier", "OponentTeam", {4, 0, 10}, 90.0f);
  // The expected coordinates are worked out from the starting spot (4, 0, 10), so the carrier
  // needs a state that does not walk him away from it.
  carrier.state = Player_State::THROW_IN;
  w.sphere->owner = &carrier.gameObject();
  w.step();
  // Facing +x: 1/1.5 ahead and 0.2 up.
  expectVec(w.ball->transform().position(), glm::vec3(4 + 1 / 1.5f, 0.2f, 10));
  // The shadow's height is a fixed 0.35 rather than an offset from the ball: it is the same here
  // with the ball at 0.2 as in the last test with it at 2.5.
  expectVec(w.shadow->position(), glm::vec3(4 + 1 / 1.5f, 0.35f, 10));
}

struct SpinCase {
  const char* name;
  const char* tag;
  float stick;
  /// radians per second the ball spins with before it is carried
  float spinBefore;
  // Counted per frame and in degrees, unlike spinBefore, which is in radians per second.
  float wantDegreesPerFrame;
};

// Only a local carrier with the stick released stops the ball. A visitor's ball turns whatever the
// stick does, because the stick does not steer him.
TEST(Sphere, CarriedBallSpinsWithTheCarriersSpeedUnlessAStillLocalCarrier) {
  const SpinCase cases[] = {
      {"still local carrier", "PlayerTeam1", 0.0f, 3.0f, 0.0f},
      {"steered local carrier", "PlayerTeam1", 0.5f, 0.0f, 1.0f},
      {"visitor with the stick released", "OponentTeam", 0.0f, 0.0f, 1.0f},
      {"visitor with the stick pushed", "OponentTeam", 0.5f, 0.0f, 1.0f},
  };
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& carrier = w.addPlayer("carrier", c.tag, {0, 0, 10});
    carrier.state = Player_State::THROW_IN;
    // 0.1 units a frame: 1 degree of spin a frame.
    carrier.actualVelocityPlayer = glm::vec3(0, 0, 0.1f);
    w.sphere->owner = &carrier.gameObject();
    w.ballBody->setAngularVelocity(glm::vec3(c.spinBefore, 0, 0));
    w.setStick(c.stick, 0.0f);
    // One frame lets the carrying take over from the initial spin before the first rotation is
    // sampled. The ten frames after it should then add 10 degrees, or none for the still carrier.
    w.step();
    const glm::quat before = w.ball->transform().rotation();
    w.step(10);
    const glm::quat after = w.ball->transform().rotation();
    EXPECT_NEAR(angleBetween(before, after), 10 * c.wantDegreesPerFrame, 0.05f);
    if (c.wantDegreesPerFrame == 0.0f) {
      // The 3 rad/s given beforehand must be gone from the body itself; an unchanged rotation
      // alone would not show that.
      expectVec(w.ballBody->angularVelocity(), glm::vec3(0.0f));
    } else {
      // The spin turns about the carrier's right axis: the ball's own right axis stays put.
      expectVec(w.ball->transform().rotation() * glm::vec3(1, 0, 0), before * glm::vec3(1, 0, 0),
                1e-3f);
    }
  }
}

TEST(Sphere, ShadowLiesFlatUnderTheBall) {
  PlayerWorld w;
  w.ball->transform().setPosition({3, 2.5f, -7});
  // Tilted on purpose, so the flat result must come from the step and not from the starting pose.
  w.shadow->setEulerAngles({30, 40, 0});
  w.step();
  expectVec(w.shadow->position(), glm::vec3(3, 0.35f, -7), 1e-3f);
  // glm's quaternion constructor takes w first, so this is the identity, meaning no tilt and no
  // turn.
  EXPECT_NEAR(angleBetween(w.shadow->rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
}

}  // namespace
