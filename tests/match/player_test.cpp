/*
 * Drives the match's player script through whole frames of a small test world and checks what the
 * player, ball, referee and overlay show afterwards. A test adds players, runs a frame so they
 * start up, sets states and ball ownership by hand, then steps and compares. The ball's owner, the
 * steered player and the button flags are shared through the ball's sphere, so a test must set
 * them after start-up and before the step that reads them. Many tests are tables of cases, with a
 * fresh world for each case so that nothing carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/overlay.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/in_game_state_script.hpp"
#include "match/player_script.hpp"
#include "match/sphere.hpp"
#include "tests/match/player_world.hpp"

namespace {

constexpr float kFrame = PlayerWorld::kFrame;

// Compares each axis with an absolute tolerance, so a check on large values needs a wider one: the
// turn test passes 1e-2 for a speed change of about 66.7.
void expectVec(glm::vec3 got, glm::vec3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

/// Steps until `done` holds after a frame; the frames run, or -1 when `limit` ran out.
int stepUntil(PlayerWorld& w, const std::function<bool()>& done, int limit = 200) {
  for (int i = 1; i <= limit; ++i) {
    w.step();
    if (done()) return i;
  }
  return -1;
}

/// A steered local player, started (one frame run) and carrying the ball when asked.
Player_Script& steered(PlayerWorld& w, bool withBall, bool solid = false) {
  Player_Script& p = w.addPlayer("steered", "PlayerTeam1", {0, 0, 0}, 0.0f, solid);
  p.state = Player_State::THROW_IN;
  w.step();
  p.state = Player_State::CONTROLLING;
  w.sphere->inputPlayer = &p.gameObject();
  if (withBall) w.sphere->owner = &p.gameObject();
  return p;
}

TEST(PlayerScript, StartUpTakesTheSpotsAndSetsTheClipSpeeds) {
  PlayerWorld w;
  Player_Script& local = w.addPlayer("local", "PlayerTeam1", {3, 0, -10});
  Player_Script& visitor = w.addPlayer("visitor", "OponentTeam", {-2, 0, 12});
  w.step();

  expectVec(local.resetPosition, {3, 0, -10});
  // The two spots differ by 20 along z, towards +z for PlayerTeam1 (-10 becomes 10) and towards -z
  // for OponentTeam (12 becomes -8).
  expectVec(local.initialPosition, {3, 0, 10});
  expectVec(visitor.resetPosition, {-2, 0, 12});
  expectVec(visitor.initialPosition, {-2, 0, -8});
  EXPECT_EQ(local.state, Player_State::PREPARE_TO_KICK_OFF);
  EXPECT_TRUE(local.animation()->isPlaying("rest"));

  // The playback speeds set how long the timed states last: a clip of 1 s at 3.8 ends after about
  // 0.26 s, or 13 frames. Changing one of them shifts the frame counts expected by the pass, shot,
  // turn and tackle tests.
  const std::pair<const char*, float> speeds[] = {
      {"rest", 1.0f},          {"starting", 1.0f},
      {"starting_ball", 1.0f}, {"running", 1.2f},
      {"running_ball", 1.0f},  {"pass", 3.8f},
      {"shoot", 3.8f},         {"turn", 1.3f},
      {"tackle", 3.0f},        {"jump_backwards_bucle", 1.5f},
      {"fight", 1.2f},
  };
  for (const auto& [clip, speed] : speeds) {
    SCOPED_TRACE(clip);
    EXPECT_FLOAT_EQ(visitor.animation()->state(clip)->speed(), speed);
  }
}

struct KickOffCase {
  const char* name;
  const char* tag;
  bool passHeld;
  bool wantPass;
};

TEST(PlayerScript, KickOffGoesOnThePassControlForTheUserAndAtOnceForTheComputer) {
  const KickOffCase cases[] = {
      {"user waits", "PlayerTeam1", false, false},
      {"user passes", "PlayerTeam1", true, true},
      {"computer goes at once", "OponentTeam", false, true},
  };
  for (const KickOffCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& kicker = w.addPlayer("kicker", c.tag, {0, 0, 0});
    w.step();
    kicker.state = Player_State::KICK_OFFER;
    w.sphere->pressiPhonePassButton = c.passHeld;
    w.step();
    // A user's kicker without the pass control must leave both its own state and the referee's
    // unchanged, so this case stops here.
    if (!c.wantPass) {
      EXPECT_EQ(kicker.state, Player_State::KICK_OFFER);
      EXPECT_EQ(w.referee->state, InGameState::PREPARE_TO_KICK_OFF);
      continue;
    }
    EXPECT_EQ(kicker.state, Player_State::PASSING);
    EXPECT_TRUE(kicker.animation()->isPlaying("pass"));
    EXPECT_EQ(w.referee->state, InGameState::PLAYING);
    // The wait is set to 2 s and already counted down once in the same frame, which leaves 1.98.
    EXPECT_NEAR(kicker.timeToBeSelectable, 2.0f - kFrame, 1e-5f);
    EXPECT_TRUE(kicker.temporallyUnselectable);
    EXPECT_EQ(w.sphere->pressiPhonePassButton, c.passHeld) << "the kick-off leaves the flag alone";
  }
}

struct PaceCase {
  const char* name;
  bool withBall;
  // Multiplies the pace: at 1.5 the first frame covers 1 * 0.02 * 1.5 = 0.03 units and the second
  // 5 * 0.02 * 1.5 = 0.15.
  float speed;
  float cameraYaw;
  // Sticks of length 0.5 and 1 expect the same pace, because only the direction of the push
  // counts.
  glm::vec2 stick;
  glm::vec3 wantDirection;
  const char* startClip;
  const char* runClip;
};

TEST(PlayerScript, SteeredPlayerStartsAtPaceOneThenRunsAtFive) {
  const PaceCase cases[] = {
      {"without the ball", false, 1.0f, 0.0f, {0, 0.5f}, {0, 0, 1}, "starting", "running"},
      {"with the ball", true, 1.0f, 0.0f, {0, 0.5f}, {0, 0, 1}, "starting_ball", "running_ball"},
      {"a faster player", false, 1.5f, 0.0f, {-0.5f, 0}, {-1, 0, 0}, "starting", "running"},
      {"steering follows the camera", false, 1.0f, 90.0f, {0, 1}, {1, 0, 0}, "starting", "running"},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    // The pitch of 20 degrees checks that a camera looking down adds no vertical part to the
    // movement; only its yaw turns the stick, so at 90 degrees a push up runs along +x.
    w.camera->transform().setEulerAngles({20, c.cameraYaw, 0});
    Player_Script& p = steered(w, c.withBall);
    p.Speed = c.speed;
    w.setStick(c.stick.x, c.stick.y);

    glm::vec3 at = p.transform().position();
    w.step();
    expectVec(p.transform().position() - at, c.wantDirection * (1.0f * kFrame * c.speed));
    expectVec(p.actualVelocityPlayer, c.wantDirection * (1.0f * kFrame * c.speed));
    EXPECT_TRUE(p.animation()->isPlaying(c.startClip));

    // The faster pace begins on the second frame, while the start clip may still be playing; it
    // does not wait for the running clip.
    at = p.transform().position();
    w.step();
    expectVec(p.transform().position() - at, c.wantDirection * (5.0f * kFrame * c.speed));
    expectVec(p.transform().forward(), c.wantDirection);

    // The start clip without the ball lasts 0.5 s, or 25 frames, so a limit of 40 leaves room for
    // the change to the running clip.
    EXPECT_GT(stepUntil(
                  w, [&] { return p.animation()->isPlaying(c.runClip); }, 40),
              0);
    at = p.transform().position();
    w.step();
    expectVec(p.transform().position() - at, c.wantDirection * (5.0f * kFrame * c.speed));
    EXPECT_EQ(p.state, Player_State::CONTROLLING);
  }
}

TEST(PlayerScript, ReleasedStickRestsAndTheNextPushStartsSlowAgain) {
  PlayerWorld w;
  Player_Script& p = steered(w, false);
  w.setStick(0.5f, 0);
  w.step(3);
  w.setStick(0, 0);
  const glm::vec3 at = p.transform().position();
  w.step();
  expectVec(p.transform().position(), at);
  EXPECT_TRUE(p.animation()->isPlaying("rest"));
  w.setStick(0.5f, 0);
  w.step();
  // One frame at pace 1 gives 0.02 units. A player still at pace 5 would have moved 0.1, so this
  // shows that the rest reset the start.
  expectVec(p.transform().position() - at, glm::vec3(kFrame, 0, 0));
}

TEST(PlayerScript, APlayerNoLongerSteeredGoesAutomaticWithoutTouchingTheButtons) {
  PlayerWorld w;
  Player_Script& p = steered(w, true);
  Player_Script& other = w.addPlayer("other", "PlayerTeam1", {10, 0, 0});
  // Control passes to the other player while the first is still in CONTROLLING and owns the ball.
  // The first must notice this before it looks at the pass flag, or it would take a press meant
  // for the newly steered player.
  w.sphere->inputPlayer = &other.gameObject();
  w.sphere->pressiPhonePassButton = true;
  w.step();
  EXPECT_EQ(p.state, Player_State::MOVE_AUTOMATIC);
  EXPECT_TRUE(w.sphere->pressiPhonePassButton);
  EXPECT_FALSE(p.animation()->isPlaying("pass"));
}

struct ReversalCase {
  const char* name;
  bool withBall;
  // One stick position per frame. A zero entry is a pause, and the last direction moved must
  // survive it for the next push to count as a reversal.
  std::vector<glm::vec2> sticks;
  bool wantTurn;
  // On a reversal the player is set facing directly away from the new stick direction, because the
  // turn clip does the visible turning. For the stick (-0.2, 1) that is the normalized (0.2, 0,
  // -1).
  glm::vec3 wantForward;
};

// The limit is the sign of the dot product between the old and new directions: from (1, 0), a push
// to (0.2, 1) gives 0.2 and is plain steering, while (-0.2, 1) gives -0.2 and starts the turn.
TEST(PlayerScript, OnlyAReversalWithTheBallIsAChangeOfDirection) {
  const ReversalCase cases[] = {
      {"reversal with the ball after a pause", true, {{1, 0}, {0, 0}, {-1, 0}}, true, {1, 0, 0}},
      {"reversal with the ball at once", true, {{1, 0}, {-1, 0}}, true, {1, 0, 0}},
      {"the first movement is never a reversal", true, {{-1, 0}}, false, {-1, 0, 0}},
      {"turning by less than a right angle is not a reversal",
       true,
       {{1, 0}, {0.2f, 1}},
       false,
       glm::normalize(glm::vec3(0.2f, 0, 1))},
      {"turning by more than a right angle is",
       true,
       {{1, 0}, {-0.2f, 1}},
       true,
       -glm::normalize(glm::vec3(-0.2f, 0, 1))},
      {"reversal without the ball only turns", false, {{1, 0}, {-1, 0}}, false, {-1, 0, 0}},
  };
  for (const ReversalCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& p = steered(w, c.withBall);
    for (glm::vec2 s : c.sticks) {
      w.setStick(s.x, s.y);
      w.step();
    }
    EXPECT_EQ(p.state, c.wantTurn ? Player_State::CHANGE_DIRECTION : Player_State::CONTROLLING);
    EXPECT_EQ(p.animation()->isPlaying("turn"), c.wantTurn);
    // Starting the turn releases the ball at once, so ownership remains only where the player had
    // the ball and did not reverse.
    EXPECT_EQ(w.sphere->owner == &p.gameObject(), c.withBall && !c.wantTurn);
    expectVec(p.transform().forward(), c.wantForward);
  }
}

TEST(PlayerScript, AReversalPushesTheBallTheNewWayAndFlipsBackWhenTheTurnEnds) {
  PlayerWorld w;
  // The player is made solid here so that there is a capsule to check: it is switched off for the
  // length of the turn and must be back on when control returns.
  Player_Script& p = steered(w, true, true);
  auto* capsule = p.gameObject().getComponent<engine::CapsuleCollider>();
  w.setStick(1, 0);
  w.step();
  w.setStick(-1, 0);
  w.step();
  ASSERT_EQ(p.state, Player_State::CHANGE_DIRECTION);
  EXPECT_EQ(w.sphere->owner, nullptr);
  EXPECT_FALSE(capsule->enabled());
  expectVec(p.transform().forward(), {1, 0, 0});

  // The force acts over the next physics step: dv = F dt / m along the stick.
  const glm::vec3 before = w.ballBody->velocity();
  w.step();
  const glm::vec3 dv = w.ballBody->velocity() - before;
  // The expected change is 1500 * 0.02 / 0.45, about 66.7 along -x. With the world's one physics
  // step per frame, a force lasting longer or shorter than a single step would miss it.
  expectVec(dv, glm::vec3(-1500.0f * kFrame / PlayerWorld::kBallMass, 0, 0), 1e-2f);

  // "turn" lasts 0.65 / 1.3 = 0.5 s.
  const int frames = stepUntil(w, [&] { return p.state == Player_State::CONTROLLING; });
  EXPECT_NEAR(frames, 0.5f / kFrame, 2);
  EXPECT_TRUE(capsule->enabled());
  EXPECT_TRUE(p.animation()->isPlaying("rest"));
  expectVec(p.transform().forward(), {-1, 0, 0});
}

struct ReceiverCase {
  const char* name;
  const char* passerTag;
  /// (tag, position) of the others; the passer stands at the origin facing +z
  std::vector<std::pair<const char*, glm::vec3>> others;
  // Index into `others`, or -1 when nobody qualifies; the ball then goes straight ahead at 20 with
  // no rise, and the steered player stays the passer.
  int wantReceiver;
  glm::vec3 wantVelocity;
};

// With a receiver, the ground speed is 1.4 times the distance, not below 15, and the rise is a
// fifth of that speed. A mate 14 away gets 19.6 and 3.92, while one 5 away would get 7 and is
// raised to 15. For the computer, 30 away would give 42 and is held at 40. The limits are strict:
// 4.9 to the side is taken and 5 is not.
TEST(PlayerScript, PassPicksTheReceiverAheadAndSetsTheBallsSpeed) {
  // Distance to the mate at (4.9, 0, 5), about 7.0; dividing by it gives the pass direction that
  // the case scales to the minimum speed of 15.
  const float d49 = std::sqrt(4.9f * 4.9f + 25.0f);
  const ReceiverCase cases[] = {
      {"near mate gets the minimum speed",
       "PlayerTeam1",
       {{"PlayerTeam1", {0, 0, 5}}},
       0,
       {0, 3, 15}},
      {"speed grows with distance",
       "PlayerTeam1",
       {{"PlayerTeam1", {0, 0, 14}}},
       0,
       {0, 3.92f, 19.6f}},
      {"just inside the side limit",
       "PlayerTeam1",
       {{"PlayerTeam1", {4.9f, 0, 5}}},
       0,
       {4.9f / d49 * 15, 3, 5 / d49 * 15}},
      {"exactly 5 to the side is not taken",
       "PlayerTeam1",
       {{"PlayerTeam1", {5, 0, 5}}},
       -1,
       {0, 0, 20}},
      {"15 away is too far", "PlayerTeam1", {{"PlayerTeam1", {0, 0, 15}}}, -1, {0, 0, 20}},
      {"behind is not taken", "PlayerTeam1", {{"PlayerTeam1", {0, 0, -5}}}, -1, {0, 0, 20}},
      {"level is not ahead", "PlayerTeam1", {{"PlayerTeam1", {2, 0, 0}}}, -1, {0, 0, 20}},
      {"the straighter line wins",
       "PlayerTeam1",
       {{"PlayerTeam1", {3, 0, 5}}, {"PlayerTeam1", {-1, 0, 10}}},
       1,
       {-0.1f * 15 / 1.00499f, 3, 14.925f}},
      {"a tie keeps the first",
       "PlayerTeam1",
       {{"PlayerTeam1", {2, 0, 5}}, {"PlayerTeam1", {-2, 0, 5}}},
       0,
       {2 / 5.38516f * 15, 3, 5 / 5.38516f * 15}},
      {"opponents are not receivers", "PlayerTeam1", {{"OponentTeam", {0, 0, 5}}}, -1, {0, 0, 20}},
      {"computer pass is capped at 40",
       "OponentTeam",
       {{"OponentTeam", {0, 0, 30}}},
       0,
       {0, 8, 40}},
      {"computer pass reaches wide",
       "OponentTeam",
       {{"OponentTeam", {14.9f, 0, 1}}},
       0,
       {14.9f / 14.9335f * 20.907f, 20.907f / 5, 1 / 14.9335f * 20.907f}},
      {"computer pass not 15 wide", "OponentTeam", {{"OponentTeam", {15, 0, 1}}}, -1, {0, 0, 20}},
      {"computer weighs side and distance",
       "OponentTeam",
       {{"OponentTeam", {0, 0, 25}}, {"OponentTeam", {10, 0, 10}}},
       1,
       {0.70711f * 19.799f, 19.799f / 5, 0.70711f * 19.799f}},
      {"computer ignores the user's side",
       "OponentTeam",
       {{"PlayerTeam1", {0, 0, 5}}},
       -1,
       {0, 0, 20}},
  };
  for (const ReceiverCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& passer = w.addPlayer("passer", c.passerTag, {0, 0, 0});
    std::vector<Player_Script*> others;
    for (const auto& [tag, at] : c.others) {
      others.push_back(&w.addPlayer("other", tag, at));
      // Every player is parked in THROW_IN for the start-up frame, and the receivers stay in it,
      // so they keep to the positions that the expected velocities are computed from.
      others.back()->state = Player_State::THROW_IN;
    }
    passer.state = Player_State::THROW_IN;
    w.step();
    w.sphere->owner = &passer.gameObject();
    // Making the passer the steered player first lets the check below tell a handover to the
    // receiver from a pass that found nobody.
    w.sphere->inputPlayer = &passer.gameObject();
    passer.state = Player_State::PASSING;
    passer.animation()->play("pass");

    // The kick comes once "pass" is past 0.3 of its length: 0.3 / (3.8 * 0.02) frames.
    const int frames = stepUntil(
        w, [&] { return w.sphere->owner == nullptr; }, 20);
    // Each frame moves the clip on by 0.076 of its length. The fifth frame is the first to find it
    // past 0.3, after four advances to 0.304.
    EXPECT_EQ(frames, 5);
    expectVec(w.ballBody->velocity(), c.wantVelocity, 2e-3f);
    engine::GameObject* want = c.wantReceiver < 0
                                   ? &passer.gameObject()
                                   : &others[static_cast<size_t>(c.wantReceiver)]->gameObject();
    EXPECT_EQ(w.sphere->inputPlayer, want);
    EXPECT_EQ(passer.state, Player_State::PASSING) << "the kick itself does not end the state";
  }
}

struct LostBallCase {
  const char* name;
  Player_State state;
  const char* clip;
};

TEST(PlayerScript, NoKickWhenTheBallIsGoneAtTheKickPoint) {
  const LostBallCase cases[] = {
      {"pass", Player_State::PASSING, "pass"},
      {"shot", Player_State::SHOOTING, "shoot"},
  };
  for (const LostBallCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& kicker = w.addPlayer("kicker", "OponentTeam", {0, 0, 0});
    Player_Script& mate = w.addPlayer("mate", "OponentTeam", {0, 0, 8});
    mate.state = kicker.state = Player_State::THROW_IN;
    w.step();
    kicker.state = c.state;
    kicker.animation()->play(c.clip);
    // The mate takes the ball after the clip starts but before the kick point, so the kicker must
    // check ownership at the kick itself. Otherwise it would strip the mate of the ball and set it
    // moving.
    w.sphere->owner = &mate.gameObject();
    const int frames = stepUntil(w, [&] { return kicker.state == Player_State::MOVE_AUTOMATIC; });
    // The clip runs for 1 / 3.8 s, about 13 frames. The state must still end then, or a player who
    // lost the ball would be stuck in it.
    EXPECT_NEAR(frames, 1.0f / 3.8f / kFrame, 3) << "the state ends with the clip";
    EXPECT_EQ(w.sphere->owner, &mate.gameObject());
    expectVec(w.ballBody->velocity(), glm::vec3(0.0f));
  }
}

TEST(PlayerScript, LocalShotFliesFlatAtThirty) {
  PlayerWorld w;
  Player_Script& p = w.addPlayer("shooter", "PlayerTeam1", {0, 0, 0}, 30.0f);
  p.state = Player_State::THROW_IN;
  w.step();
  w.sphere->owner = &p.gameObject();
  p.state = Player_State::SHOOTING;
  p.animation()->play("shoot");
  // 0.2 / (3.8 * 0.02) = 2.6: the fourth frame is past the kick point.
  EXPECT_EQ(stepUntil(
                w, [&] { return w.sphere->owner == nullptr; }, 20),
            4);
  // A shot ends its state at the kick, whereas a pass stays in PASSING after the ball has gone.
  EXPECT_EQ(p.state, Player_State::MOVE_AUTOMATIC);
  const glm::vec3 f = p.transform().forward();
  expectVec(w.ballBody->velocity(), glm::vec3(f.x * 30, 5, f.z * 30), 1e-3f);
}

TEST(PlayerScript, ComputerShotRisesByADrawFromFourToTen) {
  for (std::uint64_t seed : {3u, 11u, 2024u}) {
    SCOPED_TRACE(seed);
    PlayerWorld w;
    Player_Script& p = w.addPlayer("shooter", "OponentTeam", {0, 0, 0}, 180.0f);
    p.state = Player_State::THROW_IN;
    w.step();
    // Reseeding after the start-up frame drops whatever was drawn before it. The rise must then be
    // the first draw from the world's generator, since the check compares it with the first draw
    // of a second generator given the same seed; an extra draw ahead of it would break the match.
    w.world.random().reseed(seed);
    w.sphere->owner = &p.gameObject();
    p.state = Player_State::SHOOTING;
    p.animation()->play("shoot");
    ASSERT_GT(stepUntil(
                  w, [&] { return w.sphere->owner == nullptr; }, 20),
              0);
    engine::Random expected(seed);
    const float rise = expected.range(4.0f, 10.0f);
    expectVec(w.ballBody->velocity(), glm::vec3(0, rise, -30), 1e-3f);
  }
}

// Taking one action clears all three flags, including those of the action that lost. With both
// pressed, a pass flag left behind could trigger a second action once the shot is over.
TEST(PlayerScript, ControlsWithTheBallPassOrShootAndAShotBeatsAPassInTheSameFrame) {
  struct Case {
    const char* name;
    bool pass;
    bool shot;
    Player_State want;
    const char* clip;
  };
  const Case cases[] = {
      {"pass", true, false, Player_State::PASSING, "pass"},
      {"shot", false, true, Player_State::SHOOTING, "shoot"},
      {"both", true, true, Player_State::SHOOTING, "shoot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& p = steered(w, true);
    w.sphere->pressiPhonePassButton = c.pass;
    w.sphere->pressiPhoneShootButton = c.shot;
    w.sphere->bShootButtonFinished = c.shot;
    w.step();
    EXPECT_EQ(p.state, c.want);
    EXPECT_TRUE(p.animation()->isPlaying(c.clip));
    EXPECT_FALSE(w.sphere->pressiPhonePassButton);
    EXPECT_FALSE(w.sphere->bShootButtonFinished);
    EXPECT_FALSE(w.sphere->pressiPhoneShootButton);
    EXPECT_NEAR(p.timeToBeSelectable, 2.0f - kFrame, 1e-5f);
  }
}

TEST(PlayerScript, AShotRequestWithoutTheBallWaitsForTheBall) {
  PlayerWorld w;
  Player_Script& p = steered(w, false);
  w.sphere->bShootButtonFinished = true;
  // Ten frames without the ball must neither use up nor drop the request; it stays set until the
  // player owns the ball, and the very next frame shoots.
  w.step(10);
  EXPECT_EQ(p.state, Player_State::CONTROLLING);
  EXPECT_TRUE(w.sphere->bShootButtonFinished);

  w.sphere->owner = &p.gameObject();
  w.step();
  EXPECT_EQ(p.state, Player_State::SHOOTING);
  EXPECT_FALSE(w.sphere->bShootButtonFinished);
}

TEST(PlayerScript, PassControlWithoutTheBallSlidesToAStop) {
  PlayerWorld w;
  Player_Script& p = steered(w, false);
  w.sphere->pressiPhonePassButton = true;
  w.step();
  ASSERT_EQ(p.state, Player_State::TACKLE);
  EXPECT_TRUE(p.animation()->isPlaying("tackle"));
  EXPECT_FALSE(w.sphere->pressiPhonePassButton);

  // "tackle" lasts 1.5 / 3 = 0.5 s; each frame slides 10 dt (1 - t): 0.2 * (24 - 0.04 * 300).
  const glm::vec3 from = p.transform().position();
  const int frames = stepUntil(w, [&] { return p.state == Player_State::MOVE_AUTOMATIC; });
  EXPECT_NEAR(frames, 26, 1);
  EXPECT_TRUE(p.animation()->isPlaying("rest"));
  // The clip advances 0.02 * 3 / 1.5 = 0.04 of its length per frame. The 24 sliding frames see
  // 0.04 to 0.96, and 300 is the sum of 1 to 24, which gives 2.4 units along the facing direction.
  const glm::vec3 slid = p.transform().position() - from;
  EXPECT_NEAR(slid.z, 2.4f, 1e-2f);
  EXPECT_NEAR(slid.x, 0.0f, 1e-5f);
}

struct StaminaCase {
  const char* name;
  bool carrying;
  float start;
  float wantAfterOneSecond;
};

// Over 50 frames a player gains 2, and a carrier also loses 1.5 in each of two passes, so 30 ends
// at 29. In the last case every frame lifts the value to 1 and then spends 0.06, so it settles at
// 0.94 however many frames run.
TEST(PlayerScript, StaminaRecoversTwoASecondAndTheCarrierSpendsInEveryOverlayPass) {
  const StaminaCase cases[] = {
      {"free player recovers", false, 30.0f, 32.0f},
      {"carrier loses 1.5 dt in each of two passes", true, 30.0f, 29.0f},
      {"recovery stops at 64", false, 63.5f, 64.0f},
      {"recovery lifts to 1 before the passes spend", true, 0.2f, 1.0f - 2 * 1.5f * kFrame},
  };
  for (const StaminaCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& p = w.addPlayer("p", "OponentTeam", {0, 0, 0});
    p.state = Player_State::THROW_IN;
    w.step();
    p.stamina = c.start;
    if (c.carrying) w.sphere->owner = &p.gameObject();
    w.step(50);
    EXPECT_NEAR(p.stamina, c.wantAfterOneSecond, 1e-3f);
  }
}

/// Records what the overlay draws; projects a world point to (100 x + 400, 300 - 100 y). At
/// 800 x 600 the bars are drawn at 800 / 1280 of their size on a 1280 x 720 screen.
constexpr float kBarScale = 800.0f / 1280.0f;
// Stands in for the screen with a plain linear projection, so expected positions can be worked out
// by hand: a point at x = 1 and height 2.7 lands at (500, 30). Tint and text are ignored because
// no test checks them.
class RecordingCanvas : public engine::OverlayCanvas {
 public:
  struct Draw {
    glm::vec4 rect;
    const engine::Texture* texture;
  };
  glm::vec2 screenSize() const override { return {800, 600}; }
  glm::vec3 worldToScreen(glm::vec3 p) const override {
    return {100 * p.x + 400, 300 - 100 * p.y, 10};
  }
  void drawTexture(glm::vec4 rect, const engine::Texture* texture, glm::vec4) override {
    draws.push_back({rect, texture});
  }
  void drawText(glm::vec2, const std::string&, float, glm::vec4) override {}
  std::vector<Draw> draws;
};

TEST(PlayerScript, ShotBarGrowsWithTheHoldOverTheSteeredPlayer) {
  PlayerWorld w;
  RecordingCanvas canvas;
  w.world.setOverlayCanvas(&canvas);
  Player_Script& p = steered(w, false);
  // A team mate who is not steered stands by while the shoot button is held; a bar over him as
  // well would make two draws and fail the size check.
  Player_Script& other = w.addPlayer("other", "PlayerTeam1", {2, 0, 0});
  other.state = Player_State::THROW_IN;
  w.sphere->pressiPhoneShootButton = true;

  struct Expect {
    int frame;
    float width;
  };
  // The width is trunc(held seconds x 128), at most 63; the head is 1.7 up, the bar 0.8 above.
  const Expect expects[] = {{1, 2}, {2, 5}, {10, 25}, {24, 61}, {25, 63}, {40, 63}};
  int frame = 0;
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.frame);
    canvas.draws.clear();
    while (frame < e.frame) {
      // Clearing before each step leaves only the last frame's draws, so the size check counts the
      // draws of a single frame.
      canvas.draws.clear();
      w.step();
      ++frame;
    }
    ASSERT_EQ(canvas.draws.size(), 1u) << "only the paint pass draws";
    EXPECT_EQ(canvas.draws[0].texture, w.shotBar.get());
    const glm::vec4 r = canvas.draws[0].rect;
    EXPECT_FLOAT_EQ(r.x, 400 - 30 * kBarScale);
    EXPECT_FLOAT_EQ(r.y, 300 - 100 * 2.5f);
    EXPECT_FLOAT_EQ(r.z, e.width * kBarScale);
    EXPECT_FLOAT_EQ(r.w, 10 * kBarScale);
  }

  // Released: nothing drawn; the width is kept until the next shot resets it.
  w.sphere->pressiPhoneShootButton = false;
  canvas.draws.clear();
  w.step();
  EXPECT_TRUE(canvas.draws.empty());
  EXPECT_EQ(p.barPositionPixels(), 63);

  w.sphere->owner = &p.gameObject();
  w.sphere->bShootButtonFinished = true;
  ASSERT_GT(stepUntil(
                w, [&] { return w.sphere->owner == nullptr; }, 20),
            0);
  EXPECT_EQ(p.barPositionPixels(), 0);
  // The canvas is declared after the world and so is destroyed before it; the world has to let go
  // of the pointer first.
  w.world.setOverlayCanvas(nullptr);
}

TEST(PlayerScript, StaminaBarShowsOverWhoeverCarriesTheBall) {
  for (const char* tag : {"PlayerTeam1", "OponentTeam"}) {
    SCOPED_TRACE(tag);
    PlayerWorld w;
    RecordingCanvas canvas;
    w.world.setOverlayCanvas(&canvas);
    Player_Script& carrier = w.addPlayer("carrier", tag, {1, 0, 0});
    Player_Script& free = w.addPlayer("free", tag, {-1, 0, 0});
    carrier.state = free.state = Player_State::THROW_IN;
    w.step();
    w.sphere->owner = &carrier.gameObject();
    // Drops what the start-up frame may have drawn, so that the single draw expected comes from
    // the frame in which the carrier owns the ball.
    canvas.draws.clear();
    w.step();
    ASSERT_EQ(canvas.draws.size(), 1u);
    EXPECT_EQ(canvas.draws[0].texture, w.staminaBar.get());
    const glm::vec4 r = canvas.draws[0].rect;
    EXPECT_FLOAT_EQ(r.x, 500 - 30 * kBarScale);
    // The stamina bar sits 1.0 above the head height of 1.7, which is 0.2 higher than the shot
    // bar.
    EXPECT_FLOAT_EQ(r.y, 300 - 100 * 2.7f);
    // 64 after recovery, less one layout pass's 1.5 dt: 63.97 shows as 63.
    EXPECT_FLOAT_EQ(r.z, 63 * kBarScale);
    EXPECT_FLOAT_EQ(r.w, 10 * kBarScale);
    w.world.setOverlayCanvas(nullptr);
  }
}

struct HeadCase {
  const char* name;
  glm::vec3 ball;
  bool wantLook;
};

// In front means strictly ahead along the player's facing direction. A ball level with the player
// does not count, and the head bone then keeps its unturned rotation.
TEST(PlayerScript, HeadTurnsToABallInFrontOnly) {
  const HeadCase cases[] = {
      {"ahead", {2, 0.2f, 10}, true},
      {"level with the player", {6, 0.2f, 0}, false},
      {"behind", {1, 0.2f, -4}, false},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& p = w.addPlayer("p", "PlayerTeam1", {0, 0, 0});
    p.state = Player_State::THROW_IN;
    w.ball->transform().setPosition(c.ball);
    w.step();
    const glm::quat head = p.headTransform->rotation();
    if (!c.wantLook) {
      EXPECT_NEAR(glm::angle(head), 0.0f, 1e-4f);
      continue;
    }
    // The head aims one unit above the ball's centre, measured from the head bone and not from the
    // player's feet.
    const glm::vec3 look = c.ball + glm::vec3(0, 1, 0) - p.headTransform->position();
    const glm::vec3 want = engine::eulerFromQuat(engine::lookRotation(look));
    const glm::vec3 got = p.headTransform->eulerAngles();
    EXPECT_NEAR(got.x, want.x, 1e-2f);
    EXPECT_NEAR(got.y, want.y, 1e-2f);
    // Pitch and yaw follow the ball, but the roll is fixed at 270 degrees whatever the direction
    // of the look.
    EXPECT_NEAR(got.z, 270.0f, 1e-2f);
  }
}

}  // namespace
