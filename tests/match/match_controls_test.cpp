/*
 * Checks how the on-screen shot, pass and joystick controls turn pointer events and touches into
 * flags and values. For shot and pass the path runs from an event or a polled touch to the
 * pressiPhone flags on the ball, and from there, when the ball updates, to the button state that
 * players act on. Controls builds that chain around a PlayerWorld, and PointerFeed delivers events
 * in the input step, so press, hold and release fall in known frames. The joystick tests need no
 * ball and use a bare world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch.hpp"
#include "engine/ui/pointer_events.hpp"
#include "match/joystick_script.hpp"
#include "match/pass_script.hpp"
#include "match/player_script.hpp"
#include "match/shoot_script.hpp"
#include "match/sphere.hpp"
#include "tests/match/player_world.hpp"

using engine::Touch;

namespace {

// Steps the joystick tests, which build their own world; tests using Controls step through
// PlayerWorld.
constexpr float kFrame = 1.0f / 60.0f;

/// Delivers a pointer event at the input step of the next frame, where the widgets get theirs.
class PointerFeed : public engine::EngineSystem {
 public:
  // Holds a single event: a second call before the next frame replaces the first.
  void next(std::function<void()> event) { pending_ = std::move(event); }
  void beginFrame() override {
    // exchange empties pending_ before the event runs, so it is delivered once, and an event that
    // queued another would not have it wiped afterwards.
    if (pending_) std::exchange(pending_, {})();
  }

 private:
  std::function<void()> pending_;
};

/// The on-screen shot and pass controls of a match screen, pointed at the fixture's ball.
struct Controls {
  PlayerWorld w;
  PointerFeed* feed = nullptr;
  Shoot_Script* shoot = nullptr;
  engine::PointerEvents* shootRelay = nullptr;
  Pass_Script* pass = nullptr;

  Controls() {
    feed = &w.world.addSystem<PointerFeed>();
    // Built as a scene is: the references are set before the controls are created.
    w.world.beginBatch();
    engine::GameObject& shootButton = w.world.createObject("Shoot Button");
    shoot = &shootButton.addComponent<Shoot_Script>();
    shoot->sphere = w.ball;
    pass = &w.world.createObject("Pass Button").addComponent<Pass_Script>();
    pass->sphere = w.ball;
    w.world.endBatch();
    // Fetched after the batch because the shot control adds its relay when it is created, which
    // the batch puts off until its end.
    shootRelay = shootButton.getComponent<engine::PointerEvents>();
    w.step();
  }

  /// Runs one frame whose input step delivers `event` of the shot control.
  void frameWith(engine::Action<> engine::PointerEvents::*event) {
    // The argument is a pointer to a member, so one helper can fire press, release or exit. The
    // event is sent inside the step that follows, while this object is alive.
    feed->next([this, event] { (shootRelay->*event)(); });
    w.step();
  }
};

// Covers a control without a relay, which gets one, and a control that already has one, which is
// reused and emptied first.
TEST(ShootScript, RegistersItsListenersOnTheRelayWhenCreated) {
  engine::World world;
  engine::GameObject& bare = world.createObject("bare");
  bare.addComponent<Shoot_Script>();
  auto* added = bare.getComponent<engine::PointerEvents>();
  ASSERT_NE(added, nullptr) << "a relay is added when the control has none";
  EXPECT_EQ(added->onPointerDown.size(), 1u);
  EXPECT_EQ(added->onPointerUp.size(), 1u);
  EXPECT_EQ(added->onPointerExit.size(), 1u);

  engine::GameObject& bound = world.createObject("bound");
  auto& relay = bound.addComponent<engine::PointerEvents>();
  // Counts calls to listeners added before the control. One sits on the press and one on the
  // click, which shows that an event the first half does not count for the control is emptied too.
  int stale = 0;
  relay.onPointerDown.add([&] { ++stale; });
  relay.onPointerClick.add([&] { ++stale; });
  bound.addComponent<Shoot_Script>();
  // A second relay on the same object would leave the test's reference pointing at one the control
  // does not listen to.
  EXPECT_EQ(bound.getComponents<engine::PointerEvents>().size(), 1u);
  relay.onPointerDown();
  relay.onPointerClick();
  EXPECT_EQ(stale, 0) << "listeners set up before the control are dropped";
  EXPECT_EQ(relay.onPointerDown.size(), 1u);
}

// Follows a press, a hold and a release frame by frame. With no player on the ball nothing uses up
// the shot, so the flag that ends after one frame and the request that stays can be told apart.
TEST(ShootScript, ReleaseRaisesTheEndedFlagForOneFrameAndTheBallLatchesTheShot) {
  Controls c;
  Sphere& ball = *c.w.sphere;
  c.frameWith(&engine::PointerEvents::onPointerDown);
  EXPECT_TRUE(ball.pressiPhoneShootButton);
  EXPECT_TRUE(ball.bShootButton) << "seen in the frame of the press";
  c.w.step(2);
  // Three frames: the one that delivered the press and the two stepped after it.
  EXPECT_NEAR(ball.timeShootButtonPressed, 3 * PlayerWorld::kFrame, 1e-6f);

  c.frameWith(&engine::PointerEvents::onPointerUp);
  EXPECT_FALSE(ball.pressiPhoneShootButton);
  EXPECT_TRUE(ball.bShootButtonFinished);
  EXPECT_FALSE(ball.bShootButton);
  EXPECT_EQ(ball.timeShootButtonPressed, 0.0f);
  EXPECT_TRUE(ball.pressiPhoneShootButtonEnded) << "cleared only after the next frame's updates";
  c.w.step();
  EXPECT_FALSE(ball.pressiPhoneShootButtonEnded);
  c.w.step(5);
  EXPECT_TRUE(ball.bShootButtonFinished) << "the request waits for a player in possession";
}

TEST(ShootScript, SlidingOffTheControlStopsTheHoldWithoutAShot) {
  Controls c;
  Sphere& ball = *c.w.sphere;
  c.frameWith(&engine::PointerEvents::onPointerDown);
  c.w.step(4);
  c.frameWith(&engine::PointerEvents::onPointerExit);
  EXPECT_FALSE(ball.pressiPhoneShootButton);
  EXPECT_FALSE(ball.pressiPhoneShootButtonEnded);
  EXPECT_FALSE(ball.bShootButton);
  EXPECT_EQ(ball.timeShootButtonPressed, 0.0f);
  // Runs on for a few frames, since a request raised late would otherwise go unseen.
  c.w.step(3);
  EXPECT_FALSE(ball.bShootButtonFinished);
}

TEST(ShootScript, ASteeredCarrierShootsWhenTheControlIsReleased) {
  Controls c;
  Player_Script& p = c.w.addPlayer("steered", "PlayerTeam1", {0, 0, 0});
  p.state = Player_State::THROW_IN;
  c.w.step();
  p.state = Player_State::CONTROLLING;
  // A shot is taken by a player in possession, so he is made both the steered player and the owner
  // of the ball.
  c.w.sphere->inputPlayer = &p.gameObject();
  c.w.sphere->owner = &p.gameObject();

  c.frameWith(&engine::PointerEvents::onPointerDown);
  c.w.step(10);
  EXPECT_EQ(p.state, Player_State::CONTROLLING) << "holding alone does not shoot";
  // Release, latched request and shot all happen within this one frame. The request is already
  // used up at the end, unlike in the test without a carrier, where it stays set.
  c.frameWith(&engine::PointerEvents::onPointerUp);
  EXPECT_EQ(p.state, Player_State::SHOOTING);
  EXPECT_TRUE(p.animation()->isPlaying("shoot"));
  EXPECT_FALSE(c.w.sphere->bShootButtonFinished);
}

// The button writes the phone flag at once, while bPassButton follows when the ball next updates,
// hence a step before each check of it.
TEST(PassScript, PassButtonSetsAndWithdrawsTheRequest) {
  Controls c;
  c.pass->PassButton(true);
  EXPECT_TRUE(c.w.sphere->pressiPhonePassButton);
  c.w.step();
  EXPECT_TRUE(c.w.sphere->bPassButton);
  c.pass->PassButton(false);
  c.w.step();
  EXPECT_FALSE(c.w.sphere->bPassButton);
}

enum class Finger { Stays, Moves, Lifts, Cancelled };

// before is the value given to all three flags ahead of the poll, so a row can tell a flag that
// was cleared from one that was left alone.
struct TouchCase {
  const char* name;
  std::vector<Finger> fingers;
  bool before;
  bool wantPass;
  bool wantShootHeld;
  bool wantShootEnded;
};

// Polls by calling the two methods directly after the touches have been brought into the wanted
// phase. An empty list must leave the flags as they were; otherwise the last finger alone sets
// them.
TEST(MatchControls, TouchPollingTakesTheLastTouchAndLeavesTheFlagsWithoutOne) {
  const TouchCase cases[] = {
      {"no touch leaves the flags set", {}, true, true, true, true},
      {"no touch leaves the flags clear", {}, false, false, false, false},
      {"a resting finger holds the shot", {Finger::Stays}, false, false, true, false},
      {"a moving finger is neither", {Finger::Moves}, true, false, false, false},
      {"a lifted finger passes and ends the shot", {Finger::Lifts}, false, true, false, true},
      {"a cancelled finger is neither", {Finger::Cancelled}, true, false, false, false},
      {"the last touch decides", {Finger::Lifts, Finger::Stays}, false, false, true, false},
      {"the last touch decides the other way",
       {Finger::Stays, Finger::Lifts},
       false,
       true,
       false,
       true},
  };
  for (const TouchCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    Controls c;
    Sphere& ball = *c.w.sphere;
    for (size_t i = 0; i < tc.fingers.size(); ++i) {
      c.w.input->beginTouch(static_cast<int>(i) + 1, glm::vec2(100.0f * static_cast<float>(i), 50));
    }
    // Gives each touch a frame of its own for its beginning, so the next step shows what the
    // finger does afterwards.
    c.w.step();
    for (size_t i = 0; i < tc.fingers.size(); ++i) {
      const int id = static_cast<int>(i) + 1;
      switch (tc.fingers[i]) {
        case Finger::Stays:
          break;
        case Finger::Moves:
          c.w.input->moveTouch(id, glm::vec2(300, 300));
          break;
        case Finger::Lifts:
          c.w.input->endTouch(id);
          break;
        case Finger::Cancelled:
          c.w.input->cancelTouch(id);
          break;
      }
    }
    c.w.step();
    // A lifted or cancelled finger must still be listed in the frame in which it ends, or the poll
    // would have nothing to read.
    ASSERT_EQ(c.w.input->touches().size(), tc.fingers.size());

    // Set after the last step, so no update of the ball runs between this and the poll and changes
    // them.
    ball.pressiPhonePassButton = ball.pressiPhoneShootButton = ball.pressiPhoneShootButtonEnded =
        tc.before;
    c.pass->passButtonPress();
    c.shoot->shootButtonPress();
    EXPECT_EQ(ball.pressiPhonePassButton, tc.wantPass);
    EXPECT_EQ(ball.pressiPhoneShootButton, tc.wantShootHeld);
    EXPECT_EQ(ball.pressiPhoneShootButtonEnded, tc.wantShootEnded);
  }
}

struct DeadZoneCase {
  const char* name;
  glm::vec2 position;
  glm::vec2 deadZone;
  bool normalize;
  glm::vec2 want;
};

// Rescaling maps the travel left outside the zone onto 0 to 1: 0.6 with a zone of 0.2 gives (0.6 -
// 0.2) / (1 - 0.2) = 0.5, and the sign is kept. A zone of 1 leaves no travel, so the result must
// be 0 and not a division by zero. The edge row uses 0.25, which a float holds exactly, so it
// tests the comparison itself.
TEST(JoystickScript, DeadZoneAndRescale) {
  const DeadZoneCase cases[] = {
      {"no dead zone keeps the value", {0.4f, -0.7f}, {0.0f, 0.0f}, false, {0.4f, -0.7f}},
      {"inside the dead zone reads zero", {0.1f, -0.15f}, {0.2f, 0.2f}, false, {0.0f, 0.0f}},
      {"past the dead zone unscaled", {0.5f, -0.5f}, {0.2f, 0.2f}, false, {0.5f, -0.5f}},
      {"on the edge of the dead zone is kept",
       {0.25f, -0.25f},
       {0.25f, 0.25f},
       false,
       {0.25f, -0.25f}},
      {"past the dead zone rescaled", {0.6f, -0.6f}, {0.2f, 0.2f}, true, {0.5f, -0.5f}},
      {"full push rescales to one", {1.0f, -1.0f}, {0.5f, 0.5f}, true, {1.0f, -1.0f}},
      {"each axis has its own zone", {0.3f, 0.3f}, {0.4f, 0.1f}, true, {0.0f, 2.0f / 9.0f}},
      {"a zone of the whole travel leaves nothing", {1.0f, 1.0f}, {1.0f, 1.0f}, true, {0.0f, 0.0f}},
  };
  for (const DeadZoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    auto& stick = world.createObject("stick").addComponent<Joystick_Script>();
    stick.deadZone = c.deadZone;
    stick.normalize = c.normalize;
    // The frame reads this value and writes the filtered one back into the same field, so each row
    // needs a fresh stick.
    stick.position = c.position;
    world.frame(kFrame);
    EXPECT_NEAR(stick.position.x, c.want.x, 1e-5f);
    EXPECT_NEAR(stick.position.y, c.want.y, 1e-5f);
  }
}

// The window is tested before it is reduced. From 0.04 it falls to about 0.023, 0.007 and -0.01 in
// three frames, and the fourth finds it closed and sets the count to 0, not back to the initial
// -1.
TEST(JoystickScript, TapWindowCountsDownThenClearsTheTapCount) {
  engine::World world;
  auto& stick = world.createObject("stick").addComponent<Joystick_Script>();
  EXPECT_TRUE(stick.touchPad);
  EXPECT_EQ(stick.tapCount, -1);
  EXPECT_FALSE(stick.isFingerDown());

  stick.tapCount = 2;
  stick.tapTimeWindow = 0.04f;
  world.frame(kFrame);
  world.frame(kFrame);
  world.frame(kFrame);
  EXPECT_EQ(stick.tapCount, 2) << "the window was open at the start of each of these frames";
  EXPECT_LE(stick.tapTimeWindow, 0.0f);
  world.frame(kFrame);
  EXPECT_EQ(stick.tapCount, 0);
}

}  // namespace
