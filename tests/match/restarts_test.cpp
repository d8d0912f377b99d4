/*
 * Stages throw-ins, corners and goal kicks on a small match fixture and checks how the referee
 * runs them from the moment the ball goes out until play resumes. The helpers put the match into
 * open play, then write into the referee what a line volume would have told it; the tests step
 * frames and follow its state through aiming or run-up, the kick and back to PLAYING. Open play
 * has to be set up before a line crossing is written, because the first frame performs the
 * kick-off. Timings are measured by counting frames, and kick strengths are read back from the
 * ball's velocity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/player_script.hpp"
#include "match/sphere.hpp"
#include "tests/match/match_fixture.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

constexpr float kEps = 1e-4f;
constexpr float kFrame = MatchFixture::kFrame;

void expectNear(glm::vec3 actual, glm::vec3 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Drops the height, so that headings and pushes can be compared in the ground plane while gravity
// and differing heights are checked separately.
glm::vec3 flat(glm::vec3 v) { return glm::vec3(v.x, 0.0f, v.z); }

// Gives a unit heading in the ground plane. The two points must differ in x or z, since a zero
// vector cannot be normalised.
glm::vec3 facing(glm::vec3 from, glm::vec3 to) { return glm::normalize(flat(to - from)); }

engine::Animation& animationOf(engine::GameObject& o) {
  return *o.getComponent<engine::Animation>();
}

// Passes null through, so a test can assert on the script itself when the referee may have found
// no taker.
Player_Script* scriptOf(engine::GameObject* o) {
  return o != nullptr ? o->getComponent<Player_Script>() : nullptr;
}

/// Kick-off done, everyone back at his spot, the ball in open play at `ball`.
void openPlay(MatchFixture& f, glm::vec3 ball) {
  // The first frame has to run before anything is overwritten: it lets the referee find the teams
  // and carry out the kick-off, which would otherwise undo the situation set up below.
  f.step();
  authored(*f.referee).state = InGameState::PLAYING;
  // The kick-off gave the ball to locals[0]; open play starts with nobody owning it.
  f.sphere->owner = nullptr;
  for (auto* team : {&f.locals, &f.visitors}) {
    for (Player_Script* p : *team) {
      // The kick-off moved its kicker and his mate to the centre. Sending everybody back to his
      // reset position makes the later nearest-player expectations depend on the fixture's layout
      // alone.
      p->transform().setPosition(p->resetPosition);
      p->state = Player_State::MOVE_AUTOMATIC;
    }
  }
  f.ball->transform().setPosition(ball);
}

/// What the touch-line volume does when the ball crosses it at `where`.
void ballOverTouchLine(MatchFixture& f, glm::vec3 where, engine::GameObject* lastTouched,
                       float gate = 0.0f) {
  // The gate is the time in seconds the referee waits before it stages the restart. With 0 the
  // next step stages it; with 2 the state stays THROW_IN for about two seconds first.
  authored(*f.referee).lastTouched = lastTouched;
  authored(*f.referee).positionSide = where;
  authored(*f.referee).timeToChangeState = gate;
  authored(*f.referee).state = InGameState::THROW_IN;
}

/// One end of the fixture's pitch: corner spot, penalty area, goal-kick spot and the goal line.
struct GoalLine {
  engine::GameObject* trigger;
  engine::GameObject* cornerSpot;
  engine::GameObject* area;
  engine::GameObject* goalKickSpot;
  GoalKeeper_Script* keeper;
};

/// The visitors' goal line lies at z = +50, the locals' at z = −50. The spots float a little above
/// the ground so a released ball leaves without touching it.
GoalLine addGoalLine(MatchFixture& f, bool visitorsEnd) {
  const float end = visitorsEnd ? 50.0f : -50.0f;
  // Unit step from the goal line into the pitch along z. At the visitors' end the area's centre is
  // 50 - 8 = 42 and the goal-kick spot 50 - 5 = 45; at the locals' end they are -42 and -45.
  const float in = visitorsEnd ? -1.0f : 1.0f;
  const std::string side = visitorsEnd ? "Visitors" : "Locals";
  GoalLine g{};
  g.trigger = &addObject(f.world, side + "GoalLine", visitorsEnd ? "Corner_Oponent" : "Corner",
                         glm::vec3(0.0f, 0.5f, end));
  g.cornerSpot = &addObject(f.world, side + "Corner", "Untagged", glm::vec3(30.0f, 1.0f, end));
  g.area = &addObject(f.world, side + "Area", "Untagged", glm::vec3(0.0f, 1.0f, end + in * 8.0f));
  auto& box = g.area->addComponent<engine::BoxCollider>();
  box.isTrigger = true;
  // The box is 16 deep around a centre 8 inside the line, so it reaches from the goal line itself
  // to 16 units into the pitch, z 34 to 50 at the visitors' end.
  box.size = glm::vec3(40.0f, 2.0f, 16.0f);
  g.goalKickSpot =
      &addObject(f.world, side + "GoalKick", "Untagged", glm::vec3(4.0f, 1.0f, end + in * 5.0f));
  // The keeper takes over this heading for his goal kick and is placed one unit behind the spot
  // along it, so it has to point into the pitch.
  g.goalKickSpot->transform().setForward(glm::vec3(0.0f, 0.0f, in));
  g.keeper = visitorsEnd ? f.keeperOponent : f.keeper;
  return g;
}

/// What the goal-line volume does when the ball crosses it.
void ballOverGoalLine(MatchFixture& f, const GoalLine& g, engine::GameObject* lastTouched,
                      float gate = 0.0f) {
  // Corners and goal kicks both enter through the CORNER state. The referee picks between them
  // from the last touch and the end, so the fields for both outcomes are filled in whichever one a
  // test expects.
  InGameState_Script& r = *f.referee;
  authored(r).lastTouched = lastTouched;
  authored(r).cornerTrigger = g.trigger;
  authored(r).cornerSource = &g.cornerSpot->transform();
  authored(r).areaCorner = g.area;
  authored(r).goal_kick = &g.goalKickSpot->transform();
  authored(r).goalKeeper = &g.keeper->gameObject();
  authored(r).timeToChangeState = gate;
  authored(r).state = InGameState::CORNER;
}

void setSelectable(std::vector<Player_Script*>& team, bool selectable) {
  // The player's flag has the opposite sense to this helper's argument.
  for (Player_Script* p : team) p->temporallyUnselectable = !selectable;
}

// The restart is staged and the taker is aiming: a local waits for the pass button, a visitor for
// the countdown.
bool isChasing(InGameState s) {
  return s == InGameState::THROW_IN_CHASING || s == InGameState::CORNER_CHASING;
}

// The taker has begun his action. The ball may still be held in this state, since it is released
// part-way through the kick or throw clip.
bool isDoing(InGameState s) {
  return s == InGameState::THROW_IN_DOING || s == InGameState::CORNER_DOING;
}

TEST(ThrowIn, SideAndTakerFollowTheLastTouch) {
  enum class Touch { LocalKeeper, LocalPlayer, VisitingPlayer, VisitingKeeper, Nobody };
  struct Case {
    const char* name;
    Touch touch;
    bool visitorsThrow;
  };
  // The expected side does not simply mirror the last touch: a touch by either keeper gives the
  // throw to the locals, as a visiting player's does. The visitors throw after a local outfield
  // player's touch or when no touch is recorded.
  const Case cases[] = {
      {"local goalkeeper", Touch::LocalKeeper, false},
      {"local player", Touch::LocalPlayer, true},
      {"visiting player", Touch::VisitingPlayer, false},
      {"visiting goalkeeper", Touch::VisitingKeeper, false},
      {"nobody yet counts as the locals", Touch::Nobody, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchFixture f;
    openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
    engine::GameObject* touched = nullptr;
    switch (c.touch) {
      case Touch::LocalKeeper:
        touched = &f.keeper->gameObject();
        break;
      case Touch::LocalPlayer:
        touched = &f.locals[1]->gameObject();
        break;
      case Touch::VisitingPlayer:
        touched = &f.visitors[1]->gameObject();
        break;
      case Touch::VisitingKeeper:
        touched = &f.keeperOponent->gameObject();
        break;
      case Touch::Nobody:
        break;
    }
    // An owner is set on purpose, so that the null check after the step proves that staging the
    // restart takes the ball away from him.
    f.sphere->owner = &f.visitors[0]->gameObject();
    const glm::vec3 side(-32.0f, 0.5f, -5.0f);
    ballOverTouchLine(f, side, touched);
    f.step();

    InGameState_Script& r = *f.referee;
    EXPECT_EQ(r.state, InGameState::THROW_IN_CHASING);
    EXPECT_EQ(r.whoLastTouched, touched);
    EXPECT_EQ(f.sphere->owner, nullptr);
    // Nearest to the ball: locals[0] at (−8, −10) and visitors[2] at (−8, 10).
    Player_Script* taker = c.visitorsThrow ? f.visitors[2] : f.locals[0];
    // The taker is chosen by distance to the ball at (-33, -5), not to the throw-in point.
    // Locals[0] is about 25.5 away. Among the visitors, [2] is about 29.2 away and [1] about 36.2,
    // so [2] takes it.
    ASSERT_EQ(r.candidateToThrowIn, &taker->gameObject());
    expectNear(taker->transform().position(), glm::vec3(side.x, MatchFixture::kGround, side.z));
    EXPECT_EQ(taker->state, Player_State::THROW_IN);
    if (c.visitorsThrow) {
      // The visiting taker is out of selection for one second. The search for a mate to look at
      // likewise passes over him, although he now stands at the touch line himself.
      EXPECT_TRUE(taker->temporallyUnselectable);
      EXPECT_FLOAT_EQ(taker->timeToBeSelectable, 1.0f);
      // He looks at his team mate nearest the ball, visitors[1] at (0, 10).
      expectNear(taker->transform().forward(),
                 facing(taker->transform().position(), f.visitors[1]->transform().position()));
    } else {
      // A local taker stays selectable and starts out facing the centre spot, because the stick
      // and not a team mate decides his aim.
      EXPECT_FALSE(taker->temporallyUnselectable);
      expectNear(taker->transform().forward(),
                 facing(taker->transform().position(), f.centre->position()));
    }
    for (auto* team : {&f.locals, &f.visitors}) {
      for (Player_Script* p : *team) {
        if (p != taker) {
          EXPECT_EQ(p->state, Player_State::RESTING);
        }
      }
    }
    // The ball must be kinematic while it is held, or physics would pull it away from the hand it
    // is placed on.
    EXPECT_TRUE(f.ballBody->kinematic());
    expectNear(f.ball->transform().position(), taker->hand_bone->position());
    // The aim point starts one unit in front of the taker, which gives the stick something to
    // slide from his present heading.
    expectNear(r.target_throw_in, taker->transform().position() + taker->transform().forward());
    engine::AnimationState* clip = animationOf(taker->gameObject()).state("saque_banda");
    EXPECT_TRUE(animationOf(taker->gameObject()).isPlaying("saque_banda"));
    // The throw clip is started but frozen at 0.1 s with speed 0, so it serves as a holding pose
    // until the throw is released.
    EXPECT_NEAR(clip->time(), 0.1f, kEps);
    EXPECT_FLOAT_EQ(clip->speed(), 0.0f);

    // Held over his head while he aims.
    f.step(20);
    // Twenty more frames must change neither the clip time nor the ball's place at the hand. A
    // clip left running would reach the release point while he is still aiming.
    EXPECT_EQ(r.state, InGameState::THROW_IN_CHASING);
    EXPECT_NEAR(clip->time(), 0.1f, kEps);
    expectNear(f.ball->transform().position(), taker->hand_bone->position());
  }
}

TEST(GoalLineRestart, CornerOrGoalKickByEndAndLastTouch) {
  enum class Touch { LocalKeeper, LocalPlayer, VisitingPlayer, VisitingKeeper, Nobody };
  enum class Outcome { GoalKick, LocalCorner, VisitingCorner };
  struct Case {
    const char* name;
    bool visitorsEnd;
    Touch touch;
    Outcome outcome;
  };
  // A missing touch counts as a local one at both ends: it gives a goal kick at the visitors' line
  // and a visiting corner at the locals' line. Unlike at a throw-in, each keeper here counts for
  // his own side.
  const Case cases[] = {
      {"visitors' line, their keeper", true, Touch::VisitingKeeper, Outcome::LocalCorner},
      {"visitors' line, their player", true, Touch::VisitingPlayer, Outcome::LocalCorner},
      {"visitors' line, local player", true, Touch::LocalPlayer, Outcome::GoalKick},
      {"visitors' line, local keeper", true, Touch::LocalKeeper, Outcome::GoalKick},
      {"visitors' line, nobody yet", true, Touch::Nobody, Outcome::GoalKick},
      {"locals' line, local player", false, Touch::LocalPlayer, Outcome::VisitingCorner},
      {"locals' line, local keeper", false, Touch::LocalKeeper, Outcome::VisitingCorner},
      {"locals' line, visiting player", false, Touch::VisitingPlayer, Outcome::GoalKick},
      {"locals' line, visiting keeper", false, Touch::VisitingKeeper, Outcome::GoalKick},
      {"locals' line, nobody yet", false, Touch::Nobody, Outcome::VisitingCorner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchFixture f;
    const GoalLine line = addGoalLine(f, c.visitorsEnd);
    openPlay(f, glm::vec3(25.0f, 0.5f, c.visitorsEnd ? 51.0f : -51.0f));
    engine::GameObject* touched = nullptr;
    switch (c.touch) {
      case Touch::LocalKeeper:
        touched = &f.keeper->gameObject();
        break;
      case Touch::LocalPlayer:
        touched = &f.locals[1]->gameObject();
        break;
      case Touch::VisitingPlayer:
        touched = &f.visitors[1]->gameObject();
        break;
      case Touch::VisitingKeeper:
        touched = &f.keeperOponent->gameObject();
        break;
      case Touch::Nobody:
        break;
    }
    ballOverGoalLine(f, line, touched);
    f.step();
    InGameState_Script& r = *f.referee;
    EXPECT_EQ(r.whoLastTouched, touched);

    // A goal kick takes two frames to stage. The first turns CORNER into GOAL_KICK, the second
    // places the keeper and enters GOAL_KICK_RUNNING. A corner reaches its aiming state within the
    // first.
    if (c.outcome == Outcome::GoalKick) {
      EXPECT_EQ(r.state, InGameState::GOAL_KICK);
      f.step();
      EXPECT_EQ(r.state, InGameState::GOAL_KICK_RUNNING);
      EXPECT_EQ(line.keeper->state, GoalKeeper_State::GOAL_KICK);
      continue;
    }
    ASSERT_EQ(r.state, InGameState::CORNER_CHASING);
    const bool localTakes = c.outcome == Outcome::LocalCorner;
    Player_Script* taker = scriptOf(r.candidateToThrowIn);
    ASSERT_NE(taker, nullptr);
    EXPECT_EQ(taker->gameObject().tag(), localTakes ? "PlayerTeam1" : "OponentTeam");
    EXPECT_EQ(taker->state, Player_State::CORNER_KICK);
    // As at a throw-in, the visiting taker alone is taken out of selection.
    EXPECT_EQ(taker->temporallyUnselectable, !localTakes);
    const glm::vec3 spot = line.cornerSpot->transform().position();
    // Height is left out because the corner spot floats at y = 1 while the taker stands on the
    // ground; the ball, in contrast, is put exactly on the spot.
    EXPECT_NEAR(taker->transform().position().x, spot.x, kEps);
    EXPECT_NEAR(taker->transform().position().z, spot.z, kEps);
    EXPECT_TRUE(f.ballBody->kinematic());
    expectNear(f.ball->transform().position(), spot);
    EXPECT_TRUE(animationOf(taker->gameObject()).isPlaying("rest"));
    EXPECT_EQ(f.sphere->owner, nullptr);
  }
}

TEST(Restarts, VisitingTakerGoesThreeSecondsIntoTheRestartFiveAfterTheBallWentOut) {
  for (const bool corner : {false, true}) {
    SCOPED_TRACE(corner ? "corner" : "throw-in");
    MatchFixture f;
    const GoalLine line = addGoalLine(f, false);
    openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
    if (corner) {
      ballOverGoalLine(f, line, &f.locals[1]->gameObject(), 2.0f);
    } else {
      ballOverTouchLine(f, glm::vec3(-32.0f, 0.5f, -5.0f), &f.locals[1]->gameObject(), 2.0f);
    }
    const int chasing = f.stepUntil([&] { return isChasing(f.referee->state); }, 1000);
    // The return value of stepUntil is a number of frames, so multiplying by the frame length
    // gives seconds. The slack of 2.5 frames covers the frame on which a countdown crosses zero
    // and rounding in its sum.
    EXPECT_NEAR(static_cast<float>(chasing) * kFrame, 2.0f, 2.5f * kFrame);
    const int doing = f.stepUntil([&] { return isDoing(f.referee->state); }, 1000);
    // Both counts are added because the second one starts where the first stopped: 2 s of gate
    // plus 3 s of aiming make 5 s since the ball went out.
    EXPECT_NEAR(static_cast<float>(chasing + doing) * kFrame, 5.0f, 2.5f * kFrame);
    // The countdown is back at its full 3 s once it has fired, so the next visiting restart waits
    // just as long.
    EXPECT_FLOAT_EQ(f.referee->timeToSaqueOponent, 3.0f);
    EXPECT_EQ(f.referee->candidateToThrowIn->tag(), "OponentTeam");
  }
}

TEST(Restarts, LocalTakerWaitsForThePassButton) {
  for (const bool corner : {false, true}) {
    SCOPED_TRACE(corner ? "corner" : "throw-in");
    MatchFixture f;
    const GoalLine line = addGoalLine(f, true);
    openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
    if (corner) {
      ballOverGoalLine(f, line, &f.visitors[1]->gameObject());
    } else {
      ballOverTouchLine(f, glm::vec3(-32.0f, 0.5f, -5.0f), &f.visitors[1]->gameObject());
    }
    // A thousand frames outlast the three-second countdown that would have sent a visiting taker;
    // a local one must still be aiming.
    f.step(1000);
    EXPECT_TRUE(isChasing(f.referee->state));
    // The visitors' countdown has not been used up by the local taker's wait.
    EXPECT_FLOAT_EQ(f.referee->timeToSaqueOponent, 3.0f);
    f.sphere->bPassButton = true;
    f.step();
    EXPECT_TRUE(isDoing(f.referee->state));
  }
}

// The stick moves the aim point six times its value per second of game time (a tenth of it per
// frame at 60 frames a second, the rate it was tuned at), whatever the frame rate.
TEST(Restarts, StickAimsTheLocalTakerAtTheSameSpeedAtAnyFrameRate) {
  for (const float dt : {1.0f / 60.0f, 1.0f / 120.0f, 1.0f / 30.0f}) {
    SCOPED_TRACE("frame " + std::to_string(dt));
    // Rounding rather than truncating keeps the count right when the float quotient falls just
    // below a whole number. The three rates give 30, 60 and 15 frames for the same half second.
    const int frames = static_cast<int>(std::lround(0.5f / dt));
    MatchFixture f;
    const GoalLine line = addGoalLine(f, true);
    openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
    ballOverTouchLine(f, glm::vec3(-32.0f, 0.5f, -5.0f), &f.visitors[1]->gameObject());
    // The stick is still at rest on the staging frame, so the target read next is the unshifted
    // starting aim.
    f.step(1, dt);
    const glm::vec3 target = f.referee->target_throw_in;
    f.sphere->fHorizontal = 2.0f;
    f.step(frames, dt);
    // Half a second at full stick slides the throw's aim 6 units along the touch line.
    expectNear(f.referee->target_throw_in, target + glm::vec3(0.0f, 0.0f, 6.0f), 1e-3f);
    Player_Script* taker = scriptOf(f.referee->candidateToThrowIn);
    // The taker faces the aim point as it was before the current frame moved it, so he trails by
    // one frame's slide: 2 * 6 * dt. At 60 frames a second that is 0.2, and he looks at 5.8 while
    // the aim point is already at 6.
    const glm::vec3 aimSeen = target + glm::vec3(0.0f, 0.0f, 6.0f - 12.0f * dt);
    expectNear(taker->transform().forward(), facing(taker->transform().position(), aimSeen), 1e-3f);

    ballOverGoalLine(f, line, &f.visitors[1]->gameObject());
    // The stick must be centred before the corner is staged, because a deflected stick on the
    // staging frame also turns the taker.
    f.sphere->fHorizontal = 0.0f;
    f.step(1, dt);
    ASSERT_EQ(f.referee->state, InGameState::CORNER_CHASING);
    const glm::vec3 cornerTarget = f.referee->target_throw_in;
    // Half a second at -1 moves the aim by -1 * 6 * 0.5 = -3 units.
    f.sphere->fHorizontal = -1.0f;
    f.step(frames, dt);
    // In a corner the aim moves along the camera's right.
    expectNear(f.referee->target_throw_in, cornerTarget - 3.0f * f.camera->transform().right(),
               1e-3f);
  }
  // At 60 frames a second one frame moves it exactly the tenth of the stick it always did.
  MatchFixture f;
  openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
  ballOverTouchLine(f, glm::vec3(-32.0f, 0.5f, -5.0f), &f.visitors[1]->gameObject());
  f.step(1, 1.0f / 60.0f);
  const float z = f.referee->target_throw_in.z;
  f.sphere->fHorizontal = 1.3f;
  f.step(1, 1.0f / 60.0f);
  // The comparison is exact on purpose: a stick of 1.3 must add 1.3 / 10 to z down to the last
  // bit. Reordering the float arithmetic in the referee can fail this check even when the speed is
  // right.
  EXPECT_EQ(f.referee->target_throw_in.z, z + 1.3f / 10.0f);
}

TEST(Restarts, PassHeldWhenAimingStartsTakesTheRestartOnTheFirstFrame) {
  for (const bool corner : {false, true}) {
    SCOPED_TRACE(corner ? "corner" : "throw-in");
    MatchFixture f;
    const GoalLine line = addGoalLine(f, true);
    openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
    if (corner) {
      ballOverGoalLine(f, line, &f.visitors[1]->gameObject());
    } else {
      ballOverTouchLine(f, glm::vec3(-32.0f, 0.5f, -5.0f), &f.visitors[1]->gameObject());
    }
    // Both inputs are already held when the restart is staged. The staging frame must use the
    // stick for the first turn but leave the button for the following frame.
    f.sphere->bPassButton = true;
    f.sphere->fHorizontal = 1.0f;
    f.step();
    ASSERT_TRUE(isChasing(f.referee->state));
    Player_Script* taker = scriptOf(f.referee->candidateToThrowIn);
    const glm::vec3 at = taker->transform().position();
    // Facing the centre spot, then turned 10 degrees to his right by the stick.
    const glm::vec3 toCentre = facing(at, f.centre->position());
    const float a = glm::radians(10.0f);
    // Rotation about the vertical axis by a. A taker looking along +z, (0, 0, 1), would end up at
    // (sin a, 0, cos a), about (0.17, 0, 0.98).
    const glm::vec3 aimed(toCentre.x * std::cos(a) + toCentre.z * std::sin(a), 0.0f,
                          -toCentre.x * std::sin(a) + toCentre.z * std::cos(a));
    expectNear(taker->transform().forward(), aimed);
    expectNear(f.referee->target_throw_in, at + aimed);

    // The button is acted on here, one frame after staging. The stick is still held, yet the
    // heading stays at the first turn, because the taker faces the aim point from before this
    // frame's slide.
    f.step();
    EXPECT_TRUE(isDoing(f.referee->state));
    expectNear(taker->transform().forward(), aimed, 1e-3f);
    // A corner begins with the "backwards" run-up and plays its kick clip afterwards, whereas a
    // throw-in goes straight on with the clip it was holding.
    const char* clip = corner ? "backwards" : "saque_banda";
    EXPECT_TRUE(animationOf(taker->gameObject()).isPlaying(clip));
  }
}

struct Release {
  // Stays -1 when the ball was not let go within the frame limit.
  int frame = -1;
  glm::vec3 velocity{0.0f};
  glm::vec3 velocityNextStep{0.0f};
  glm::vec3 kickerForward{0.0f};
};

/// Steps until the ball leaves the taker and records when, checking the clip was half-way, and
/// the ball's velocity after the next two physics steps.
Release watchRelease(MatchFixture& f, engine::GameObject& kicker, const char* clip) {
  // The ball must still be kinematic on entry, because the first frame that finds it free is taken
  // as the release.
  Release out;
  std::vector<float> normalised;
  for (int frame = 0; frame < 2000; ++frame) {
    f.step();
    engine::AnimationState* s = animationOf(kicker).state(clip);
    // While another clip plays, such as the run-up, -1 is recorded. Those frames then count as
    // before the half-way mark instead of reporting a stale time.
    normalised.push_back(animationOf(kicker).isPlaying(clip) ? s->normalizedTime() : -1.0f);
    if (!f.ballBody->kinematic()) {
      out.frame = frame;
      break;
    }
  }
  // The half-way check needs two frames before the release. With fewer, the velocities stay zero,
  // so callers assert that the frame is at least 2 before using them.
  if (out.frame < 2) return out;
  // The release happens on the first frame that starts with the clip at or past half. The time
  // recorded at the end of the previous frame must therefore be at least 0.5, and the one before
  // that still below it.
  EXPECT_GE(normalised[static_cast<size_t>(out.frame) - 1], 0.5f);
  EXPECT_LT(normalised[static_cast<size_t>(out.frame) - 2], 0.5f);
  // The heading is taken at the release, before further steps can turn the kicker, since it is the
  // direction the push was given in.
  out.kickerForward = kicker.transform().forward();
  // A force applied during the release frame shows up in the velocity only after the next physics
  // step, so one more step is needed before reading it.
  f.step();
  out.velocity = f.ballBody->velocity();
  f.step();
  out.velocityNextStep = f.ballBody->velocity();
  return out;
}

TEST(Restarts, EachKickPushesTheBallOnceAtHalfTheClip) {
  // A force F acting for one physics step changes the velocity by F * dt / m, with a ball mass of
  // 4. If a frame were 1/60 s, the throw-in's 4000 would give about 16.7 units per second and the
  // corner's 7000 about 29.2.
  const float dtOverMass = kFrame / 4.0f;
  const float gravityStep = 9.81f * kFrame;

  struct Case {
    const char* name;
    float forward;
    float up;
  };
  for (const Case c : {Case{"throw-in", 4000.0f, 1300.0f}, Case{"corner", 7000.0f, 3300.0f}}) {
    SCOPED_TRACE(c.name);
    const bool corner = std::string(c.name) == "corner";
    MatchFixture f;
    const GoalLine line = addGoalLine(f, true);
    openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
    if (corner) {
      ballOverGoalLine(f, line, &f.visitors[1]->gameObject());
    } else {
      ballOverTouchLine(f, glm::vec3(-32.0f, 0.5f, -5.0f), &f.visitors[1]->gameObject());
    }
    f.sphere->bPassButton = true;
    f.step();
    engine::GameObject& taker = *f.referee->candidateToThrowIn;
    // The corner is timed on its kick clip, not on the run-up that comes first; the ball has to
    // stay held throughout the run-up.
    const Release r = watchRelease(f, taker, corner ? "saque_esquina" : "saque_banda");
    ASSERT_GE(r.frame, 2);
    expectNear(flat(r.velocity), flat(r.kickerForward) * c.forward * dtOverMass, 1e-2f);
    // One gravity step is already included when the velocity is read, so it is subtracted from the
    // upward push.
    EXPECT_NEAR(r.velocity.y, c.up * dtOverMass - gravityStep, 1e-2f);
    // No second push: only gravity acts on the next step.
    expectNear(flat(r.velocityNextStep), flat(r.velocity), 1e-2f);
    EXPECT_NEAR(r.velocityNextStep.y, r.velocity.y - gravityStep, 1e-2f);

    const int back = f.stepUntil([&] { return f.referee->state == InGameState::PLAYING; }, 500);
    ASSERT_GT(back, 0);
    // The taker has to be handed back to normal movement when play resumes, or he would stay stuck
    // in his restart state.
    EXPECT_EQ(taker.getComponent<Player_Script>()->state, Player_State::MOVE_AUTOMATIC);
    EXPECT_FALSE(f.ballBody->kinematic());
  }
}

TEST(GoalKick, KeeperStepsBackRunsUpAndKicksWithARandomStrength) {
  MatchFixture f;
  const GoalLine line = addGoalLine(f, true);
  openPlay(f, glm::vec3(10.0f, 0.5f, 51.0f));
  std::vector<float> strengths;
  // The second kick in the same match shows that the run-up starts afresh, and it supplies another
  // strength to compare with the first.
  for (int kick = 0; kick < 2; ++kick) {
    SCOPED_TRACE(kick);
    f.sphere->owner = &f.locals[2]->gameObject();
    ballOverGoalLine(f, line, &f.locals[2]->gameObject());
    // One step decides on the goal kick and the other stages it.
    f.step(2);
    InGameState_Script& r = *f.referee;
    ASSERT_EQ(r.state, InGameState::GOAL_KICK_RUNNING);
    engine::Transform& keeper = line.keeper->transform();
    const engine::Transform& spot = line.goalKickSpot->transform();
    expectNear(keeper.forward(), spot.forward());
    // The spot is at (4, 1, 45) facing -z, so the keeper is placed on the ground at z = 46, one
    // unit behind the ball.
    const glm::vec3 placed =
        glm::vec3(spot.position().x, MatchFixture::kGround, spot.position().z) - spot.forward();
    expectNear(keeper.position(), placed, 1e-3f);
    EXPECT_EQ(line.keeper->state, GoalKeeper_State::GOAL_KICK);
    expectNear(f.ball->transform().position(), spot.position());
    EXPECT_TRUE(f.ballBody->kinematic());
    EXPECT_EQ(f.sphere->owner, nullptr);
    for (auto* team : {&f.locals, &f.visitors}) {
      // At a goal kick the players are sent to their own positions, not left resting as at a
      // throw-in.
      for (Player_Script* p : *team) EXPECT_EQ(p->state, Player_State::GO_ORIGIN);
    }

    // The run-up steps him back at one unit per second while "backwards" plays.
    const int kicking = f.stepUntil([&] { return r.state == InGameState::GOAL_KICK_KICKING; }, 500);
    EXPECT_NEAR(static_cast<float>(kicking) * kFrame, 0.5f, 2.5f * kFrame);
    // Moving back means going further against the spot's forward: after about half a second he is
    // near z = 46.5. The distance uses the counted frames, so it holds whichever frame ends the
    // run-up.
    expectNear(keeper.position(), placed - spot.forward() * (static_cast<float>(kicking) * kFrame),
               1e-3f);

    const Release rel = watchRelease(f, line.keeper->gameObject(), "saque_esquina");
    ASSERT_GE(rel.frame, 2);
    // Undoes the velocity formula, speed = force * dt / mass, to recover the force. The allowance
    // of 1 on the bounds below absorbs the rounding this brings in.
    const float strength = glm::length(flat(rel.velocity)) / (kFrame / 4.0f);
    EXPECT_GE(strength, 5000.0f - 1.0f);
    EXPECT_LE(strength, 12000.0f + 1.0f);
    expectNear(glm::normalize(flat(rel.velocity)), flat(rel.kickerForward), 1e-3f);
    // The upward push is a fixed 3000, unlike the forward one, which varies between 5000 and
    // 12000.
    EXPECT_NEAR(rel.velocity.y, 3000.0f * kFrame / 4.0f - 9.81f * kFrame, 1e-2f);
    strengths.push_back(strength);

    const int back = f.stepUntil([&] { return r.state == InGameState::PLAYING; }, 500);
    ASSERT_GT(back, 0);
    EXPECT_EQ(line.keeper->state, GoalKeeper_State::GO_ORIGIN);
  }
  // Two draws from a range this wide practically never coincide, so equal values would mean that
  // the strength is not drawn anew for each kick.
  EXPECT_NE(strengths[0], strengths[1]);
}

// The taker's kick is a touch like any other: a restart he sends straight out of play gives the
// next restart to the other side, not again to his own on the strength of the touch before it.
TEST(Restarts, ARestartKickedStraightOutGoesToTheOtherSide) {
  enum class Kind { ThrowIn, Corner, GoalKick };
  enum class Out { TouchLine, GoalLine };
  struct Case {
    const char* name;
    Kind kind;
    bool visitorsEnd;
    bool localTouchedBefore;
    Out out;
    const char* nextTaker;
    InGameState nextState;
  };
  // In the first case a visitor's touch gives the locals the throw. If that old touch still stood
  // when the throw went straight out, the locals would throw again; the taker's own touch passes
  // it to the visitors. The other rows apply the same reasoning to the remaining restarts.
  const Case cases[] = {
      {"local throw-in over the touch line", Kind::ThrowIn, true, false, Out::TouchLine,
       "OponentTeam", InGameState::THROW_IN_CHASING},
      {"visiting throw-in over the touch line", Kind::ThrowIn, true, true, Out::TouchLine,
       "PlayerTeam1", InGameState::THROW_IN_CHASING},
      {"local corner over the goal line", Kind::Corner, true, false, Out::GoalLine,
       "GoalKeeper_Oponent", InGameState::GOAL_KICK_RUNNING},
      {"visiting corner over the goal line", Kind::Corner, false, true, Out::GoalLine, "GoalKeeper",
       InGameState::GOAL_KICK_RUNNING},
      {"visiting goal kick over the touch line", Kind::GoalKick, true, true, Out::TouchLine,
       "PlayerTeam1", InGameState::THROW_IN_CHASING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchFixture f;
    const GoalLine line = addGoalLine(f, c.visitorsEnd);
    openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
    engine::GameObject* before =
        c.localTouchedBefore ? &f.locals[1]->gameObject() : &f.visitors[1]->gameObject();
    if (c.kind == Kind::ThrowIn) {
      ballOverTouchLine(f, glm::vec3(-32.0f, 0.5f, -5.0f), before);
    } else {
      ballOverGoalLine(f, line, before);
    }
    // The button serves the local takers. Visiting takers and the keeper go without it, the former
    // after their countdown, which is why the frame limit below is generous.
    f.sphere->bPassButton = true;
    f.step(2);
    // The taker is remembered now because staging the next restart replaces the referee's
    // candidate. A goal kick has no candidate: its taker is the keeper.
    engine::GameObject* taker =
        c.kind == Kind::GoalKick ? f.referee->goalKeeper : f.referee->candidateToThrowIn;
    ASSERT_NE(taker, nullptr);
    ASSERT_GT(f.stepUntil([&] { return f.referee->state == InGameState::PLAYING; }, 2000), 0);
    // This is what decides the next restart, so it is checked by itself before the ball is sent
    // out again.
    EXPECT_EQ(f.referee->lastTouched, taker);

    // Out untouched: the volume hands the referee the last touch as it stands.
    f.sphere->bPassButton = false;
    if (c.out == Out::TouchLine) {
      ballOverTouchLine(f, glm::vec3(32.0f, 0.5f, 5.0f), f.referee->lastTouched);
    } else {
      ballOverGoalLine(f, line, f.referee->lastTouched);
    }
    // Two steps are enough for a goal kick to reach its run-up. With the button released, a local
    // throw-in is still in the aiming state after them; with it held, it would already have moved
    // on.
    f.step(2);
    EXPECT_EQ(f.referee->state, c.nextState);
    engine::GameObject* next = c.nextState == InGameState::GOAL_KICK_RUNNING
                                   ? f.referee->goalKeeper
                                   : f.referee->candidateToThrowIn;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->tag(), c.nextTaker);
  }
}

TEST(Restarts, KickStillGoesWhenTheClipEndsBeforeHalfWayIsSeen) {
  for (const bool goalKick : {false, true}) {
    SCOPED_TRACE(goalKick ? "goal kick" : "corner");
    FixtureClips clips;
    // The kick clip is over almost as soon as it starts, so a check that only looks for the
    // half-way point of a playing clip would miss it. The end of the clip must then trigger the
    // kick, or the ball would stay held.
    clips.cornerKick = 0.01f;
    MatchFixture f({3, 3, clips});
    const GoalLine line = addGoalLine(f, true);
    openPlay(f, glm::vec3(10.0f, 0.5f, 51.0f));
    // At the visitors' end the last touch selects the restart: a local's gives the goal kick, a
    // visitor's gives the locals a corner, for which the pass button is held.
    ballOverGoalLine(f, line, goalKick ? &f.locals[2]->gameObject() : &f.visitors[2]->gameObject());
    f.sphere->bPassButton = true;
    const int back = f.stepUntil([&] { return f.referee->state == InGameState::PLAYING; }, 500);
    ASSERT_GT(back, 0);
    EXPECT_FALSE(f.ballBody->kinematic());
    // The push may have been given on the last frame, so physics gets one more step to turn it
    // into velocity.
    f.step();
    EXPECT_GT(glm::length(flat(f.ballBody->velocity())), 10.0f);
  }
}

TEST(Restarts, VisitingTakerWithoutATeamMateFacesTheCentreSpot) {
  for (const bool corner : {false, true}) {
    SCOPED_TRACE(corner ? "corner" : "throw-in");
    MatchFixture f;
    const GoalLine line = addGoalLine(f, false);
    openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
    // This leaves visitors[2] as the sole possible taker. Once he is chosen, nobody remains for
    // him to look at and the centre spot takes the mate's place.
    f.visitors[0]->temporallyUnselectable = true;
    f.visitors[1]->temporallyUnselectable = true;
    if (corner) {
      ballOverGoalLine(f, line, &f.locals[1]->gameObject());
    } else {
      ballOverTouchLine(f, glm::vec3(-32.0f, 0.5f, -5.0f), &f.locals[1]->gameObject());
    }
    f.step();
    ASSERT_TRUE(isChasing(f.referee->state));
    Player_Script* taker = scriptOf(f.referee->candidateToThrowIn);
    ASSERT_EQ(taker, f.visitors[2]);
    expectNear(taker->transform().forward(),
               facing(taker->transform().position(), f.centre->position()));
  }
}

TEST(Restarts, NoTakerForTooLongDropsTheBallAndPlayGoesOn) {
  enum class Kind { ThrowIn, Corner, GoalKickWithoutKeeper };
  for (const Kind kind : {Kind::ThrowIn, Kind::Corner, Kind::GoalKickWithoutKeeper}) {
    SCOPED_TRACE(static_cast<int>(kind));
    MatchFixture f;
    const GoalLine line = addGoalLine(f, true);
    openPlay(f, glm::vec3(-33.0f, 0.5f, -5.0f));
    // With both teams unselectable, the search for a taker comes back empty on each frame until
    // the limit ends it.
    setSelectable(f.locals, false);
    setSelectable(f.visitors, false);
    glm::vec3 spot(0.0f);
    switch (kind) {
      case Kind::ThrowIn:
        spot = glm::vec3(-32.0f, 0.5f, -5.0f);
        ballOverTouchLine(f, spot, &f.visitors[1]->gameObject(), 2.0f);
        break;
      case Kind::Corner:
        spot = line.cornerSpot->transform().position();
        ballOverGoalLine(f, line, &f.visitors[1]->gameObject(), 2.0f);
        break;
      case Kind::GoalKickWithoutKeeper:
        spot = line.goalKickSpot->transform().position();
        ballOverGoalLine(f, line, &f.locals[1]->gameObject(), 2.0f);
        // This must follow the line crossing, which fills the keeper in. A goal kick does not
        // search the players, so a missing keeper is what leaves it without a taker.
        authored(*f.referee).goalKeeper = nullptr;
        break;
    }
    // The owner is there to show that dropping the ball clears him as well.
    f.sphere->owner = &f.locals[0]->gameObject();
    const int frames = f.stepUntil([&] { return f.referee->state == InGameState::PLAYING; }, 2000);
    ASSERT_GT(frames, 0);
    // The volume's 2 s gate, the corner's one-frame decision, then the search limit.
    const float expected = 2.0f + InGameState_Script::TAKER_SEARCH_LIMIT +
                           (kind == Kind::GoalKickWithoutKeeper ? kFrame : 0.0f);
    // The goal kick takes one frame more than the others because CORNER first has to become
    // GOAL_KICK before the wait for a taker begins.
    EXPECT_NEAR(static_cast<float>(frames) * kFrame, expected, 2.5f * kFrame);

    EXPECT_FALSE(f.ballBody->kinematic());
    EXPECT_EQ(f.sphere->owner, nullptr);
    const glm::vec3 inward = facing(spot, f.centre->position());
    const glm::vec3 dropped = f.ball->transform().position();
    // The ball is dropped DROP_INSET units from the spot towards the centre, so that it lies in
    // play and not on the line it crossed. Height is ignored and the tolerance is wider because
    // the ball is already free to move.
    expectNear(flat(dropped), flat(spot) + inward * InGameState_Script::DROP_INSET, 0.05f);
    for (auto* team : {&f.locals, &f.visitors}) {
      for (Player_Script* p : *team) EXPECT_EQ(p->state, Player_State::MOVE_AUTOMATIC);
    }
  }
}

TEST(SearchPlayerNearBall, NearestSelectableInTheBallsFrame) {
  struct Case {
    const char* name;
    float ballScale;
    std::vector<float> distances;  // along x from the ball
    std::vector<bool> unselectable;
    int expected;
  };
  // Distances are measured in the ball's local space, so the world distance is divided by its
  // scale, and the result must be below 1000. At scale 2, 1500 becomes 750 and is accepted; at
  // scale 0.5, 600 becomes 1200 and is refused.
  const Case cases[] = {
      {"nearest wins", 1.0f, {30.0f, 10.0f, 20.0f}, {false, false, false}, 1},
      {"unselectable nearest is skipped", 1.0f, {30.0f, 10.0f, 20.0f}, {false, true, false}, 2},
      {"nobody selectable", 1.0f, {30.0f, 10.0f, 20.0f}, {true, true, true}, -1},
      {"ties keep the earlier", 1.0f, {30.0f, 20.0f, -20.0f}, {false, false, false}, 1},
      {"1000 away is never chosen", 1.0f, {1000.0f, 1500.0f, 2000.0f}, {false, false, false}, -1},
      {"a large ball brings far players within reach",
       2.0f,
       {1500.0f, 1900.0f, 2500.0f},
       {false, false, false},
       0},
      {"a small ball pushes near players out of reach",
       0.5f,
       {600.0f, 700.0f, 800.0f},
       {false, false, false},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchFixture f;
    f.step();
    // Ball and players share the height of 5, so the distance is exactly the x offset. No frame is
    // stepped after this, so nobody moves before the search.
    f.ball->transform().setPosition(glm::vec3(0.0f, 5.0f, 0.0f));
    f.ball->transform().setLocalScale(glm::vec3(c.ballScale));
    std::vector<engine::GameObject*> team;
    for (size_t i = 0; i < c.distances.size(); ++i) {
      f.locals[i]->transform().setPosition(glm::vec3(c.distances[i], 5.0f, 0.0f));
      f.locals[i]->temporallyUnselectable = c.unselectable[i];
      team.push_back(&f.locals[i]->gameObject());
    }
    engine::GameObject* chosen = f.referee->SearchPlayerNearBall(team);
    // An expected index of -1 stands for a null result, which the search gives when nobody
    // qualifies.
    EXPECT_EQ(chosen, c.expected < 0 ? nullptr : team[static_cast<size_t>(c.expected)]);
  }
}

TEST(PutPlayersInCornerArea, ScattersOnlyTheRoleOverTheAreaAtTheirOwnHeight) {
  MatchFixture f({6, 3, {}});
  const GoalLine line = addGoalLine(f, true);
  // The referee's list of players is filled on the first frame; without it the calls below would
  // have nobody to scatter.
  f.step();
  authored(*f.referee).areaCorner = line.area;
  const glm::vec3 lo = line.area->getComponent<engine::BoxCollider>()->bounds().min();
  const glm::vec3 hi = line.area->getComponent<engine::BoxCollider>()->bounds().max();
  std::vector<glm::vec3> before;
  for (Player_Script* p : f.locals) before.push_back(p->transform().position());

  std::vector<float> xs;
  // Positions are drawn at random, so a single round could land inside the area by luck; repeating
  // makes a wrong range likely to show.
  for (int round = 0; round < 20; ++round) {
    f.referee->PutPlayersInCornerArea(f.referee->players, TypePlayer::ATTACKER);
    for (size_t i = 0; i < f.locals.size(); ++i) {
      const glm::vec3 at = f.locals[i]->transform().position();
      // Players of other roles must stay exactly where they were, in every round.
      if (f.locals[i]->type != TypePlayer::ATTACKER) {
        expectNear(at, before[i]);
        continue;
      }
      EXPECT_GE(at.x, lo.x);
      EXPECT_LE(at.x, hi.x);
      EXPECT_GE(at.z, lo.z);
      EXPECT_LE(at.z, hi.z);
      // The area's centre is at y = 1, so taking the height from the area instead of the player
      // would lift him off the ground.
      EXPECT_FLOAT_EQ(at.y, MatchFixture::kGround);
      xs.push_back(at.x);
    }
  }
  // Two of the six locals are attackers, and 20 rounds of two give 40 samples. The count also
  // guards against the bounds checks passing because no attacker was found.
  ASSERT_EQ(xs.size(), 40u);
  EXPECT_NE(xs.front(), xs.back());
}

}  // namespace
