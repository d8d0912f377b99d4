/*
 * Checks how computer-driven players behave frame by frame: holding position, running home,
 * chasing the ball, attacking, passing, shooting and reacting to contact with the ball. Each case
 * builds a fresh PlayerWorld, so no state leaks between rows of a table. The usual pattern is to
 * step once with the player parked in THROW_IN so it gets started, then set the state, position
 * and ball under test, step again and compare. Expected distances are a pace times kFrame, and
 * expected headings are a steering value times a gain in degrees, so a change of pace, gain or
 * threshold shows up here as a number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/in_game_state_script.hpp"
#include "match/player_script.hpp"
#include "match/sphere.hpp"
#include "tests/match/player_world.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

// Distances are written as pace times this value instead of as literals. The clip test below
// expects about 25 frames for 0.5 s, which puts a frame near 0.02 s, the figure used in the worked
// numbers here.
constexpr float kFrame = PlayerWorld::kFrame;

// Compares axis by axis, so the tolerance bounds each component and not the length of the
// difference.
void expectVec(glm::vec3 got, glm::vec3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

/// Heading in degrees, clockwise from world +z seen from above, in [0, 360).
float yawOf(const engine::Transform& t) {
  // Passing x before z to atan2 makes +z zero and +x 90 degrees. A forward of (-1, 0, 0) gives
  // -90, which the wrap turns into 270.
  const glm::vec3 f = t.forward();
  const float deg = glm::degrees(std::atan2(f.x, f.z));
  return deg < 0.0f ? deg + 360.0f : deg;
}

// Steps first and asks afterwards, so the smallest answer is 1 even if the condition already held.
// The count includes the frame in which the condition became true.
int stepUntil(PlayerWorld& w, const std::function<bool()>& done, int limit = 400) {
  for (int i = 1; i <= limit; ++i) {
    w.step();
    if (done()) return i;
  }
  // Callers compare the count with a positive expected number, so running into the limit fails
  // their check.
  return -1;
}

/// A local player started and then put on its home spot, facing +z, in `state`.
Player_Script& atHome(PlayerWorld& w, Player_State state) {
  // The order matters: initialPosition is read only after the first step, and the requested state
  // is set last, so the caller's next step is the first one spent in it. The identity rotation
  // makes later yaw values read as the turn made from zero.
  Player_Script& p = w.addPlayer("p", "PlayerTeam1", {0, 0, -20});
  p.state = Player_State::THROW_IN;
  w.step();
  p.transform().setPosition(p.initialPosition);
  p.transform().setRotation(glm::quat(1, 0, 0, 0));
  p.state = state;
  return p;
}

// Both offsets are measured from home, so the vector from player to ball is their difference.
struct HoldCase {
  const char* name;
  glm::vec3 playerFromHome;
  glm::vec3 ballFromHome;
  Player_State wantState;
  const char* wantClip;
  bool wantStill;
};

TEST(PlayerAutomatic, PositioningByTheBallsDistance) {
  // The offsets include height and side: (0.3, 0.2, 1.865) is 1.9 long in 3D. Together the rows
  // fix the bands as below 2 step back, from 2 up to but not including 5 hold, and 5 or more run.
  // The last two rows stop 1.4 and 1.6 short of the target at 20, so the standing radius lies
  // between those values.
  const HoldCase cases[] = {
      {"ball 1.9 away: step back",
       {0, 0, 0},
       {0.3f, 0.2f, 1.865f},
       Player_State::ONE_STEP_BACK,
       "jump_backwards_bucle",
       true},
      {"ball exactly 2 away: hold",
       {0, 0, 0},
       {0, 0, 2},
       Player_State::MOVE_AUTOMATIC,
       "rest",
       true},
      {"ball 3 away: hold",
       {0, 0, 0},
       {0.3f, 0.2f, 2.978f},
       Player_State::MOVE_AUTOMATIC,
       "rest",
       true},
      {"ball 4.9 away: hold",
       {0, 0, 0},
       {0.3f, 0.2f, 4.886f},
       Player_State::MOVE_AUTOMATIC,
       "rest",
       true},
      {"ball exactly 5 away: run to the leash",
       {0, 0, 0},
       {0, 0, 5},
       Player_State::MOVE_AUTOMATIC,
       "running",
       false},
      {"ball 6 away: run to the leash",
       {0, 0, 0},
       {0.3f, 0.2f, 5.989f},
       Player_State::MOVE_AUTOMATIC,
       "running",
       false},
      // The target is the leash point toward the ball: home + (0, 0, 20).
      {"at the target: stand",
       {0, 0, 18.6f},
       {0, 0, 40},
       Player_State::MOVE_AUTOMATIC,
       "rest",
       true},
      {"short of the target: run",
       {0, 0, 18.4f},
       {0, 0, 40},
       Player_State::MOVE_AUTOMATIC,
       "running",
       false},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& p = atHome(w, Player_State::MOVE_AUTOMATIC);
    const glm::vec3 home = p.initialPosition;
    const glm::vec3 from = home + c.playerFromHome;
    // Replaces the home spot given by atHome. The leash is still measured from initialPosition,
    // which stays as it was.
    p.transform().setPosition(from);
    w.ball->transform().setPosition(home + c.ballFromHome);
    w.step();
    EXPECT_EQ(p.state, c.wantState);
    EXPECT_TRUE(p.animation()->isPlaying(c.wantClip));
    if (c.wantStill) {
      expectVec(p.transform().position(), from);
    } else {
      // A running frame covers 5.5 x 0.02 = 0.11, so 0.05 tells a real stride from drift without
      // fixing the heading.
      EXPECT_GT(glm::distance(p.transform().position(), from), 0.05f);
    }
    // Wrapping the clip name in std::string compares the text; two const char pointers would
    // compare addresses. Stepping back is left out because only resting players are expected to
    // face the ball.
    if (std::string(c.wantClip) == "rest") {
      const glm::vec3 toBall = c.ballFromHome - c.playerFromHome;
      // For the ball 3 away this is atan2(0.3, 2.978), about 5.75 degrees. Each row keeps the ball
      // at x >= 0; a ball on the left would make atan2 negative while yawOf answers in [0, 360).
      EXPECT_NEAR(yawOf(p.transform()), glm::degrees(std::atan2(toBall.x, toBall.z)), 1e-2f)
          << "holding players face the ball";
      EXPECT_EQ(p.state, Player_State::MOVE_AUTOMATIC);
    }
  }
}

TEST(PlayerAutomatic, StepsBackAtFourUnitsASecondWhileTheClipPlays) {
  PlayerWorld w;
  Player_Script& p = atHome(w, Player_State::MOVE_AUTOMATIC);
  const glm::vec3 home = p.initialPosition;
  // With the 0.2 of height the distance is about 1.91, still under the limit of 2.
  w.ball->transform().setPosition(home + glm::vec3(0, 0.2f, 1.9f));
  w.step();
  ASSERT_EQ(p.state, Player_State::ONE_STEP_BACK);
  w.step();
  // Two steps have run but only one pace is expected: the first frame switches the state without
  // moving him, and the second is the first to move.
  expectVec(p.transform().position(), home - glm::vec3(0, 0, 4 * kFrame));

  // "jump_backwards_bucle" lasts 0.75 / 1.5 = 0.5 s; the frame that ends the state still steps.
  const int frames = stepUntil(w, [&] { return p.state == Player_State::MOVE_AUTOMATIC; });
  // The step made before stepUntil already belonged to the backward jump, hence the + 1. At 0.02 s
  // a frame, 0.5 s is 25 frames.
  EXPECT_NEAR(frames + 1, 25, 1);
  // He faces +z and moves backwards, so z falls below home. 25 frames at 0.08 each come to 2
  // units.
  EXPECT_NEAR(home.z - p.transform().position().z, 4 * kFrame * static_cast<float>(frames + 1),
              1e-3f);
}

TEST(PlayerAutomatic, AStandingPlayerWaitsMoreThanASecondBeforeRunningAgain) {
  PlayerWorld w;
  Player_Script& p = atHome(w, Player_State::MOVE_AUTOMATIC);
  const glm::vec3 home = p.initialPosition;
  // Inside the holding band, so the first step puts him at rest and starts the wait being
  // measured.
  w.ball->transform().setPosition(home + glm::vec3(0, 0.2f, 3));
  w.step();
  ASSERT_TRUE(p.animation()->isPlaying("rest"));

  // The ball goes far ahead: the target is 20 away, but the player only runs after 1 s.
  w.ball->transform().setPosition(home + glm::vec3(0, 0.2f, 40));
  const int frames = stepUntil(w, [&] { return p.animation()->isPlaying("running"); });
  // 50 frames add up to one second and one more is needed to exceed it, so about 51 is expected.
  EXPECT_NEAR(frames, 1.0f / kFrame + 1, 1);
}

struct TurnCase {
  const char* name;
  glm::vec3 ballFromHome;
  float wantYaw;
};

TEST(PlayerAutomatic, PositioningTurnsOnlyTowardATargetOnTheRightOrStraightBehind) {
  // The target lies 20 along the direction to the ball, so the steering value is its x part.
  const float right = 20.0f * 30.0f / std::sqrt(30.0f * 30.0f + 0.04f + 100.0f);
  // The ball at (30, 0.2, 10) is about 31.62 away, so the right-hand row expects 20 x 30 / 31.62 =
  // 18.97 degrees. Straight behind, the sideways part is zero and would give no turn, so a fixed
  // steering value of 10 stands in: 10 x 20 = 200.
  const TurnCase cases[] = {
      {"target on the left: no turn", {-30, 0.2f, 10}, 0.0f},
      {"target on the right: steer x 20", {30, 0.2f, 10}, right},
      {"target straight behind: 10 x 20", {0, 0.2f, -30}, 200.0f},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& p = atHome(w, Player_State::MOVE_AUTOMATIC);
    const glm::vec3 home = p.initialPosition;
    w.ball->transform().setPosition(home + c.ballFromHome);
    w.step();
    EXPECT_NEAR(yawOf(p.transform()), c.wantYaw, 1e-2f);
    // Long since it last stood: it runs along its (new) heading at 5.5.
    expectVec(p.transform().position() - home, p.transform().forward() * (5.5f * kFrame), 1e-4f);
    EXPECT_TRUE(p.animation()->isPlaying("running"));
  }
}

TEST(PlayerAutomatic, OffTheLeashRunsHomeWhateverTheBallDoes) {
  PlayerWorld w;
  Player_Script& p = atHome(w, Player_State::MOVE_AUTOMATIC);
  const glm::vec3 home = p.initialPosition;
  // The leash is 20 long, so 20.5 puts him just past it.
  const glm::vec3 away = home + glm::vec3(20.5f, 0, 0);
  p.transform().setPosition(away);
  // One unit away would make him step back if he were on the leash; here it must lose to the run
  // home.
  w.ball->transform().setPosition(away + glm::vec3(0, 0.2f, 1));
  w.step();
  EXPECT_EQ(p.state, Player_State::MOVE_AUTOMATIC) << "no stepping back off the leash";
  EXPECT_NEAR(yawOf(p.transform()), 340.0f, 1e-2f) << "home lies straight left: -1 x 20";
  EXPECT_TRUE(p.animation()->isPlaying("running"));
  expectVec(p.transform().position() - away, p.transform().forward() * (5.5f * kFrame));
}

// The offset points from the player to home, so the test places him at home minus this vector.
struct GoOriginCase {
  const char* name;
  glm::vec3 homeFromPlayer;
  float wantYaw;
  Player_State wantState;
};

TEST(PlayerAutomatic, GoOriginSteersHomeAndStopsWithinOne) {
  // The gain here is 10, half that of positioning: home on the right steers 1 x 10 = 10 degrees,
  // and straight behind steers 10 x 10 = 100. The arrival row passes through the same displacement
  // check as the others, so the frame that ends the state still moves him.
  const GoOriginCase cases[] = {
      {"home straight behind: a 100 degree turn", {0, 0, -10}, 100.0f, Player_State::GO_ORIGIN},
      {"home to the right", {10, 0, 0}, 10.0f, Player_State::GO_ORIGIN},
      {"home ahead", {0, 0, 10}, 0.0f, Player_State::GO_ORIGIN},
      {"home 0.9 away: arrived", {0, 0, 0.9f}, 0.0f, Player_State::MOVE_AUTOMATIC},
  };
  for (const GoOriginCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& p = atHome(w, Player_State::GO_ORIGIN);
    const glm::vec3 from = p.initialPosition - c.homeFromPlayer;
    p.transform().setPosition(from);
    w.step();
    EXPECT_EQ(p.state, c.wantState);
    EXPECT_NEAR(yawOf(p.transform()), c.wantYaw, 1e-2f);
    // Pace 3 scaled by stamina and Speed, plus pace 3 unscaled.
    expectVec(p.transform().position() - from, p.transform().forward() * (6.0f * kFrame));
  }
}

TEST(PlayerAutomatic, GoOriginsSecondPushIgnoresStaminaAndSpeed) {
  PlayerWorld w;
  Player_Script& p = atHome(w, Player_State::GO_ORIGIN);
  p.Speed = 2.0f;
  p.stamina = 10.0f;
  const glm::vec3 from = p.initialPosition - glm::vec3(0, 0, 10);
  p.transform().setPosition(from);
  w.step();
  // f = 0.5 at low stamina: 3 dt (0.5 x 2 + 1).
  expectVec(p.transform().position() - from, glm::vec3(0, 0, 3 * kFrame * 2.0f));
}

struct ChaseCase {
  const char* name;
  float stamina;
  float speed;
  float wantFactor;
};

TEST(PlayerAutomatic, ChaserRunsAtFourAndAHalfScaledByStaminaAndSpeed) {
  // Stamina 64 counts as full. The second row expects 2 x kFrame of recovery before the factor is
  // taken: 48.04 / 64 = 0.7506. A stamina of 10 would give 0.156 and is raised to 0.5, so that
  // chaser covers 4.5 x 0.02 x 0.5 = 0.045 in a frame.
  const ChaseCase cases[] = {
      {"full stamina", 64.0f, 1.0f, 1.0f},
      {"three quarters", 48.0f, 1.0f, (48.0f + 2 * kFrame) / 64.0f},
      {"low stamina is floored at half", 10.0f, 1.0f, 0.5f},
      {"a faster player", 64.0f, 1.5f, 1.5f},
  };
  for (const ChaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& p = w.addPlayer("chaser", "OponentTeam", {0, 0, 0});
    p.state = Player_State::THROW_IN;
    w.step();
    p.state = Player_State::STOLE_BALL;
    p.stamina = c.stamina;
    p.Speed = c.speed;
    // Dead ahead, so no turn mixes into the displacement and it lies purely along +z.
    w.ball->transform().setPosition({0, 0.2f, 30});
    w.step();
    EXPECT_TRUE(p.animation()->isPlaying("running"));
    expectVec(p.transform().position(), glm::vec3(0, 0, 4.5f * kFrame * c.wantFactor));
  }
}

TEST(PlayerAutomatic, ChaserTurnsTowardTheBallWithGainTwenty) {
  PlayerWorld w;
  Player_Script& p = w.addPlayer("chaser", "OponentTeam", {0, 0, 0});
  p.state = Player_State::THROW_IN;
  w.step();
  p.state = Player_State::STOLE_BALL;
  w.ball->transform().setPosition({-10, 0, 10});
  w.step();
  // The ball is at 45 degrees to the left, so the steering value is -0.7071. Times 20 that is
  // -14.14 degrees, read back as 345.86.
  EXPECT_NEAR(yawOf(p.transform()), 360.0f - 20.0f * std::sqrt(0.5f), 1e-2f);
  // No behind rule when chasing: a ball straight behind gives no turn at all.
  w.ball->transform().setPosition(p.transform().position() - p.transform().forward() * 10.0f);
  const float yaw = yawOf(p.transform());
  w.step();
  EXPECT_NEAR(yawOf(p.transform()), yaw, 1e-2f);
}

struct InFrontCase {
  const char* name;
  std::vector<glm::vec3> team;
  bool want;
};

// A true answer means that somebody is ahead. Being exactly level does not count, while half a
// unit ahead does, even 6 units to the side.
TEST(PlayerAutomatic, NoOneInFrontAnswersWhetherSomeoneIsAhead) {
  const InFrontCase cases[] = {
      {"empty", {}, false},
      {"only behind and level", {{0, 0, -3}, {4, 0, 0}}, false},
      {"one ahead among others", {{0, 0, -3}, {-6, 0, 0.5f}}, true},
  };
  for (const InFrontCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Player_Script& p = w.addPlayer("p", "OponentTeam", {0, 0, 0});
    // The player is in his own list, as the first entry, and must not count as ahead of himself;
    // the "empty" row holds nobody else.
    std::vector<engine::GameObject*> team{&p.gameObject()};
    for (glm::vec3 at : c.team) {
      engine::GameObject& mate = w.world.createObject("mate");
      mate.transform().setPosition(at);
      team.push_back(&mate);
    }
    EXPECT_EQ(p.NoOneInFront(team), c.want);
  }
}

/// A visiting carrier attacking the goal at `goal`, started and in OPONENT_ATTACK.
struct Attack {
  // Owns the world that the three pointers below refer to, so they are valid only as long as this
  // object lives.
  PlayerWorld w;
  Player_Script* carrier = nullptr;
  Player_Script* mate = nullptr;
  engine::Transform* goal = nullptr;

  Attack(glm::vec3 goalAt, glm::vec3 mateAt) {
    carrier = &w.addPlayer("carrier", "OponentTeam", {0, 0, 0});
    mate = &w.addPlayer("mate", "OponentTeam", mateAt);
    goal = &w.world.createObject("Goal").transform();
    goal->setPosition(goalAt);
    carrier->goalPosition = goal;
    // Both players are parked for the starting step. Ownership and the attack state come after it,
    // so no attacking frame has been spent when a test begins; the mate stays parked.
    carrier->state = mate->state = Player_State::THROW_IN;
    w.step();
    w.sphere->owner = &carrier->gameObject();
    carrier->state = Player_State::OPONENT_ATTACK;
  }
};

TEST(PlayerAutomatic, ComputerCarrierRunsAtTheGoal) {
  Attack a({10, 0, 60}, {0, 0, -5});
  a.w.step();
  EXPECT_TRUE(a.carrier->animation()->isPlaying("running_ball"));
  // The displacement the ball spins with is taken before the turn, at pace 5.
  expectVec(a.carrier->actualVelocityPlayer, glm::vec3(0, 0, 5 * kFrame));
  const float steer = 10.0f / std::sqrt(100.0f + 3600.0f);
  // The goal at (10, 0, 60) is about 60.83 away, so the steering value is 0.1644 and the turn 1.64
  // degrees at a gain of 10.
  EXPECT_NEAR(yawOf(a.carrier->transform()), 10.0f * steer, 1e-2f);
  // The body moves at pace 4 along the heading after the turn, whereas actualVelocityPlayer above
  // holds pace 5 along the old one.
  expectVec(a.carrier->transform().position(), a.carrier->transform().forward() * (4.0f * kFrame));
}

TEST(PlayerAutomatic, ComputerPassesOnceTheCountdownIsOutAndAMateIsAhead) {
  // At 200 the goal stays far outside shooting range for the whole test, so only a pass can end
  // the attack.
  Attack a({0, 0, 200}, {3, 0, -5});
  // A known seed lets the test predict the draw by asking a second generator with the same seed.
  // This holds only while nothing else draws from the world's generator before the pass.
  a.w.world.random().reseed(99);

  // Nobody ahead: the countdown runs out after 1 s but no pass comes.
  a.w.step(100);
  EXPECT_EQ(a.carrier->state, Player_State::OPONENT_ATTACK);

  // A mate gets ahead: the pass is decided at once.
  a.mate->transform().setPosition(a.carrier->transform().position() + glm::vec3(0, 0, 8));
  a.w.step();
  ASSERT_EQ(a.carrier->state, Player_State::PASSING);
  EXPECT_TRUE(a.carrier->animation()->isPlaying("pass"));
  EXPECT_TRUE(a.carrier->temporallyUnselectable);
  // The lock starts at one second and has already lost a frame by the end of the step that decided
  // the pass.
  EXPECT_NEAR(a.carrier->timeToBeSelectable, 1.0f - kFrame, 1e-5f);

  // The next countdown is a draw from [1, 5].
  engine::Random expected(99);
  const float countdown = expected.range(1.0f, 5.0f);
  // Puts the carrier back on the attack with the ball and parks the mate again, so that the second
  // countdown can be timed by itself.
  a.carrier->state = Player_State::OPONENT_ATTACK;
  a.w.sphere->owner = &a.carrier->gameObject();
  a.mate->state = Player_State::THROW_IN;
  // The mate is moved 8 ahead again after each step, so the countdown is the only thing holding
  // the pass back. The longest draw, 5 s, takes about 250 frames and fits in the limit of 400.
  const int frames = stepUntil(a.w, [&] {
    a.mate->transform().setPosition(a.carrier->transform().position() +
                                    a.carrier->transform().forward() * 8.0f);
    return a.carrier->state == Player_State::PASSING;
  });
  EXPECT_NEAR(frames * kFrame, countdown, 2 * kFrame);
}

struct ShotCase {
  const char* name;
  glm::vec3 goal;
  bool mateAhead;
  bool waitedForPass;
  Player_State want;
};

TEST(PlayerAutomatic, ComputerShootsWithinTwentyOfAGoalInFront) {
  // The goal must be in front and within 20. When pass and shot are both due in one frame the shot
  // wins; moving the goal out to 45 leaves the pass alone.
  const ShotCase cases[] = {
      {"goal 19 ahead", {0, 0, 19}, false, false, Player_State::SHOOTING},
      {"goal 21 ahead", {0, 0, 21}, false, false, Player_State::OPONENT_ATTACK},
      {"goal 10 behind", {0, 0, -10}, false, false, Player_State::OPONENT_ATTACK},
      {"a shot replaces a pass decided in the same frame",
       {0, 0, 15},
       true,
       true,
       Player_State::SHOOTING},
      {"the pass alone", {0, 0, 45}, true, true, Player_State::PASSING},
  };
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The goal starts 500 away so that no shot can interrupt the waiting below. The mate starts
    // behind, so no pass can either.
    Attack a({0, 0, 500}, {0, 0, -5});
    if (c.waitedForPass) {
      // 60 frames are about 1.2 s, enough to run out the first countdown of 1 s.
      a.w.step(60);
      ASSERT_EQ(a.carrier->state, Player_State::OPONENT_ATTACK);
    }
    // Read after the wait, because the carrier has run forward meanwhile and the goal and mate
    // offsets count from where he is now.
    const glm::vec3 at = a.carrier->transform().position();
    a.carrier->transform().setRotation(glm::quat(1, 0, 0, 0));
    a.goal->setPosition(at + c.goal);
    if (c.mateAhead) a.mate->transform().setPosition(at + glm::vec3(0, 0, 6));
    a.w.step();
    EXPECT_EQ(a.carrier->state, c.want);
    if (c.want == Player_State::SHOOTING) {
      EXPECT_TRUE(a.carrier->animation()->isPlaying("shoot"));
      EXPECT_TRUE(a.carrier->temporallyUnselectable);
      EXPECT_NEAR(a.carrier->timeToBeSelectable, 1.0f - kFrame, 1e-5f);
    }
  }
}

// The match state comes last with a default, so only the rows for a ball already out of play need
// to name it.
struct ContactCase {
  const char* name;
  const char* tag;
  Player_State state;
  bool selectable;
  float ballHeight;
  bool wantTouch;
  bool wantTaken;
  Player_State wantState;
  InGameState match = InGameState::PLAYING;
};

TEST(PlayerAutomatic, ContactWithTheBall) {
  // The rows separate three decisions. An unselectable player does nothing at all. The touch is
  // recorded only while the match is PLAYING. Taking depends on height, with the line between 0.34
  // and 0.36, and still happens after the ball went over a touch line. A visitor who takes the
  // ball goes on to attack, while a local keeps his state.
  const ContactCase cases[] = {
      {"local takes a low ball and keeps his state", "PlayerTeam1", Player_State::THROW_IN, true,
       0.2f, true, true, Player_State::THROW_IN},
      {"visitor takes a low ball and attacks", "OponentTeam", Player_State::THROW_IN, true, 0.2f,
       true, true, Player_State::OPONENT_ATTACK},
      {"a high ball is touched, not taken", "OponentTeam", Player_State::THROW_IN, true, 1.0f, true,
       false, Player_State::THROW_IN},
      {"a ball just under foot height is taken", "PlayerTeam1", Player_State::THROW_IN, true, 0.34f,
       true, true, Player_State::THROW_IN},
      {"a ball just over foot height is only touched", "PlayerTeam1", Player_State::THROW_IN, true,
       0.36f, true, false, Player_State::THROW_IN},
      {"an unselectable player ignores the ball", "OponentTeam", Player_State::THROW_IN, false,
       0.2f, false, false, Player_State::THROW_IN},
      // Once the ball is out, reaching it before the restart is staged decides nothing.
      {"after the ball went over a touch line", "OponentTeam", Player_State::THROW_IN, true, 0.2f,
       false, true, Player_State::OPONENT_ATTACK, InGameState::THROW_IN},
      {"after the ball went over a goal line", "PlayerTeam1", Player_State::THROW_IN, true, 1.0f,
       false, false, Player_State::THROW_IN, InGameState::CORNER},
      {"after a goal", "PlayerTeam1", Player_State::THROW_IN, true, 1.0f, false, false,
       Player_State::THROW_IN, InGameState::GOAL},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    // Nobody is sent after the ball: the player keeps the state he is given.
    w.sphere->setEnabled(false);
    authored(*w.referee).state = c.match;
    Player_Script& p = w.addPlayer("p", c.tag, {0, 0, 0}, 0.0f, true);
    p.state = c.state;
    if (!c.selectable) {
      // Far longer than the single step that follows, so the lock cannot run out during the test.
      p.timeToBeSelectable = 100.0f;
      p.temporallyUnselectable = true;
    }
    // Touching the capsule (radius 0.5, from 0 to 2 up) whatever the height.
    w.ball->transform().setPosition({0, c.ballHeight, 0.55f});
    // Tilts the ball by about 50 degrees in total, so that being set upright can be told from
    // being left alone.
    w.ball->transform().setEulerAngles({30, 40, 0});
    w.step();
    EXPECT_EQ(w.referee->lastTouched, c.wantTouch ? &p.gameObject() : nullptr);
    EXPECT_EQ(w.sphere->owner, c.wantTaken ? &p.gameObject() : nullptr);
    EXPECT_EQ(p.state, c.wantState);
    // The angle of the whole rotation whatever its axis, so one number tells an upright ball from
    // a tilted one.
    const float turned = glm::degrees(glm::angle(w.ball->transform().rotation()));
    if (c.wantTaken) {
      EXPECT_NEAR(turned, 0.0f, 0.5f) << "a taken ball is set upright";
    } else {
      EXPECT_GT(turned, 10.0f);
    }
  }
}

struct HeadCase {
  const char* name;
  const char* tag;
  /// seconds the ball lies on top of his head, still
  float resting;
  /// seconds it is then away from him before it lands on his head again for a moment; 0 for
  /// not again
  float away;
  bool taken;
  Player_State wantState;
  /// height of the ball's centre above his feet; above 2 it lies on top of him, below against
  /// the side of his head
  float height = 2.15f;
};

// A ball that has come to rest on a player's head, or keeps bouncing on it, would ride there out
// of everyone's reach at foot height: after a quarter of a second lying there, or when it lands
// on his head again within two seconds of bouncing off, he takes it. A ball that lands on his head
// once and bounces away is only a touch.
TEST(PlayerAutomatic, ABallRidingOnHisHeadIsHisOneBouncingOffItIsATouch) {
  // Rows come in pairs around each limit: 0.2 and 0.3 s around the quarter second, 1.8 and 2.5 s
  // away around the two seconds, and heights 1.55 and 1.65 around the line between shoulder and
  // head.
  const HeadCase cases[] = {
      {"local, lying half a second", "PlayerTeam1", 0.5f, 0.0f, true, Player_State::THROW_IN},
      {"visitor, lying half a second", "OponentTeam", 0.5f, 0.0f, true,
       Player_State::OPONENT_ATTACK},
      {"lying a little longer than a quarter", "PlayerTeam1", 0.3f, 0.0f, true,
       Player_State::THROW_IN},
      {"lying a little less than a quarter", "PlayerTeam1", 0.2f, 0.0f, false,
       Player_State::THROW_IN},
      {"landing and bouncing off", "PlayerTeam1", 0.02f, 0.0f, false, Player_State::THROW_IN},
      {"bouncing back onto his head", "PlayerTeam1", 0.02f, 0.5f, true, Player_State::THROW_IN},
      {"bouncing high and back onto his head", "PlayerTeam1", 0.02f, 1.8f, true,
       Player_State::THROW_IN},
      {"landing on his head again much later", "PlayerTeam1", 0.2f, 2.5f, false,
       Player_State::THROW_IN},
      {"lying against his head just above the line", "PlayerTeam1", 0.5f, 0.0f, true,
       Player_State::THROW_IN, 1.65f},
      {"lying against his shoulder just below it", "PlayerTeam1", 0.5f, 0.0f, false,
       Player_State::THROW_IN, 1.55f},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    w.sphere->setEnabled(false);
    authored(*w.referee).state = InGameState::PLAYING;
    Player_Script& p = w.addPlayer("p", c.tag, {0, 0, 0}, 0.0f, true);
    p.state = Player_State::THROW_IN;
    // On top of the capsule (radius 0.5, from 0 to 2 up), sinking into it a little.
    const auto onHead = [&](float seconds) {
      // Rounds to whole frames, at least one: 0.3 s is 15 frames and 0.02 s is a single landing.
      // The loop stops as soon as somebody owns the ball, so it is not put back on his head after
      // being taken.
      const int frames = std::max(1, static_cast<int>(std::lround(seconds / PlayerWorld::kFrame)));
      for (int i = 0; i < frames && w.sphere->owner == nullptr; ++i) {
        // Position and velocity are set again before each step, since physics would otherwise let
        // the ball drop or roll off. Heights up to 2 are held 0.65 in front of him, against his
        // side instead of on top.
        w.ballBody->setPosition({0, c.height, c.height > 2.0f ? 0.0f : 0.65f});
        w.ballBody->setVelocity({0, 0, 0});
        w.step();
      }
    };
    onHead(c.resting);
    if (c.away > 0.0f) {
      // On the ground 5 units away, clear of his capsule, so the time since the last contact can
      // run.
      w.ballBody->setPosition({0, 0.2f, 5.0f});
      w.ballBody->setVelocity({0, 0, 0});
      w.step(static_cast<int>(std::lround(c.away / PlayerWorld::kFrame)));
      onHead(PlayerWorld::kFrame);
    }
    // Holds for each row: even a ball he does not take counts as touched by him.
    EXPECT_EQ(w.referee->lastTouched, &p.gameObject());
    EXPECT_EQ(w.sphere->owner, c.taken ? &p.gameObject() : nullptr);
    EXPECT_EQ(p.state, c.wantState);
  }
}

// A kick-off's taker keeps the ball: a mate or an opponent the goal left on the centre spot
// touches it without taking it, and the kick-off still comes.
TEST(PlayerAutomatic, NobodyTakesTheBallFromAKickOffsTaker) {
  for (const char* tag : {"PlayerTeam1", "OponentTeam"}) {
    SCOPED_TRACE(tag);
    PlayerWorld w;
    Player_Script& kicker = w.addPlayer("kicker", "PlayerTeam1", {0, 0, -3}, 0.0f, true);
    Player_Script& p = w.addPlayer("p", tag, {0, 0, 0}, 0.0f, true);
    p.state = Player_State::THROW_IN;
    // Set before the first step, so the contact happens with the kicker already owning the ball.
    kicker.state = Player_State::KICK_OFFER;
    w.sphere->owner = &kicker.gameObject();
    // The same low spot at which a player takes a free ball in ContactWithTheBall, so here only
    // the kicker's ownership can prevent it.
    w.ball->transform().setPosition({0, 0.2f, 0.55f});
    w.step();
    EXPECT_EQ(w.sphere->owner, &kicker.gameObject());
    EXPECT_EQ(p.state, Player_State::THROW_IN);
  }
}

TEST(PlayerAutomatic, ASlidingTacklePokesTheBallAhead) {
  PlayerWorld w;
  authored(*w.referee).state = InGameState::PLAYING;
  Player_Script& p = w.addPlayer("p", "PlayerTeam1", {0, 0, 0}, 0.0f, true);
  p.state = Player_State::THROW_IN;
  w.step();
  p.state = Player_State::TACKLE;
  // The state is assigned directly, so the clip is started by hand to go with it.
  p.animation()->play("tackle");
  // At a height of 1.0 the ball is well above the taking line near 0.35, which keeps the poke
  // apart from a normal take.
  w.ball->transform().setPosition({0, 1.0f, 0.68f});
  w.step();
  EXPECT_EQ(w.referee->lastTouched, &p.gameObject());
  EXPECT_EQ(w.sphere->owner, nullptr) << "a high ball is poked but not taken";
  // The poke moves the ball one unit along his facing: 0.68 + 1 = 1.68.
  EXPECT_NEAR(w.ball->transform().position().z, 1.68f, 0.05f);
}

}  // namespace
