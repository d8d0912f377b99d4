/*
 * Steps a World frame by frame and checks when delayed calls, routines and component callbacks run
 * relative to one another. Ticker and the small routines append strings to one list shared by the
 * whole file, and take() hands that list over and empties it, so a comparison sees what was logged
 * since the previous take. The fixture clears the list before each test and owns the world with
 * one Ticker in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

using engine::Component;
using engine::EndOfFrame;
using engine::GameObject;
using engine::NextFrame;
using engine::OverlayPass;
using engine::Routine;
using engine::WaitSeconds;
using engine::World;

namespace {

// Sixty of these make one second, so the 0.3 s and 5 s in the first test are 18 and 300 frames.
constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string> calls;

std::vector<std::string> take() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

using Calls = std::vector<std::string>;

// Logs its per-frame, after-frame and paint steps; test code may hook the per-frame step.
class Ticker : public Component {
 public:
  std::function<void(Ticker&)> whenStarted;
  std::function<void(Ticker&)> whenUpdated;
  int fixedSteps = 0;

 protected:
  void onStart() override {
    if (whenStarted) whenStarted(*this);
  }
  void onFixedUpdate() override { ++fixedSteps; }
  void onUpdate() override {
    // Logged before the hook runs, so anything the hook itself logs comes after "update".
    calls.push_back("update");
    if (whenUpdated) whenUpdated(*this);
  }
  void onLateUpdate() override { calls.push_back("late"); }
  void onOverlay(OverlayPass& pass) override {
    // Passes that do not paint leave no entry, which keeps the expected lists at one "paint" a
    // frame.
    if (pass.painting()) calls.push_back("paint");
  }
};

// The note is taken by value so that it lives in the coroutine's own frame; a reference could
// dangle by the time the wait ends.
Routine waitThenNote(float seconds, std::string note) {
  co_await WaitSeconds{seconds};
  calls.push_back(std::move(note));
}

Routine nextFrameThenNote(std::string note) {
  co_await NextFrame{};
  calls.push_back(std::move(note));
}

Routine endOfFrameThenNote(std::string note) {
  co_await EndOfFrame{};
  calls.push_back(std::move(note));
}

Routine allWaits() {
  calls.push_back("routine begins");
  co_await NextFrame{};
  calls.push_back("next frame");
  co_await EndOfFrame{};
  calls.push_back("end of frame");
  co_await NextFrame{};
  calls.push_back("next frame again");
}

// Counts before its first wait, so starting it adds one at once. The caller's int is held by
// reference and must outlive every resumption.
Routine countFrames(int& frames) {
  while (true) {
    ++frames;
    co_await NextFrame{};
  }
}

bool contains(const Calls& c, const std::string& what) {
  return std::find(c.begin(), c.end(), what) != c.end();
}

class SchedulerTest : public ::testing::Test {
 protected:
  // Runs after the members are set up, so entries left by an earlier test or by creating the
  // ticker are both dropped.
  SchedulerTest() { calls.clear(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  World world;
  // Declared after `world` because its initialiser uses it.
  Ticker& ticker = world.createObject("ticker").addComponent<Ticker>();
};

// Both waits are 0.5 s, or 30 frames of scaled time, and 18 of those pass before the freeze.
TEST_F(SchedulerTest, TimeScaleZeroFreezesDelayedCallsRoutinesPhysicsAndTheClock) {
  ticker.invoke("fire", 0.5f, [] { calls.push_back("invoked"); });
  ticker.startRoutine(waitThenNote(0.5f, "resumed"));
  frames(18);
  const double before = world.time().time();
  const int stepsBefore = ticker.fixedSteps;
  EXPECT_NEAR(before, 0.3, 1e-4);

  world.time().setTimeScale(0.0f);
  frames(300);
  Calls seen = take();
  EXPECT_FALSE(contains(seen, "invoked"));
  EXPECT_FALSE(contains(seen, "resumed"));
  EXPECT_EQ(world.time().time(), before);
  EXPECT_EQ(world.time().timeSinceSceneLoad(), before);
  EXPECT_EQ(world.time().deltaTime(), 0.0f);
  EXPECT_NEAR(world.time().unscaledTime(), 0.3 + 5.0, 1e-3);
  EXPECT_EQ(ticker.fixedSteps, stepsBefore) << "no physics step at time scale 0";
  EXPECT_TRUE(ticker.isInvoking("fire"));

  world.time().setTimeScale(1.0f);
  // Makes 29 scaled frames, about 0.483 s, so neither wait is over. The two frames after that
  // reach 31, about 0.517 s; frame 30 itself is not checked because rounding could tip it either
  // way.
  frames(11);
  seen = take();
  EXPECT_FALSE(contains(seen, "invoked"));
  EXPECT_FALSE(contains(seen, "resumed"));
  frames(2);
  seen = take();
  EXPECT_TRUE(contains(seen, "invoked"));
  EXPECT_TRUE(contains(seen, "resumed"));
  EXPECT_FALSE(ticker.isInvoking("fire"));
}

TEST_F(SchedulerTest, RoutineWaitsAndDelayedCallsKeepTheirPlaceInTheFrame) {
  ticker.whenStarted = [](Ticker& t) { t.startRoutine(allWaits()); };
  int updates = 0;
  // The second update shares its frame with the end of the routine's first wait, so the list below
  // shows both orders: routines resume before delayed calls, and a zero delay still runs in the
  // same frame.
  ticker.whenUpdated = [&updates](Ticker& t) {
    if (++updates == 2) t.invoke("soon", 0.0f, [] { calls.push_back("delayed call"); });
  };
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"routine begins", "update", "late", "paint"}));
  world.frame(kFrame);
  EXPECT_EQ(take(),
            (Calls{"update", "next frame", "delayed call", "late", "paint", "end of frame"}));
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"update", "next frame again", "late", "paint"}));
}

TEST_F(SchedulerTest, WaitsBegunBetweenFramesEndInTheComingFrame) {
  frames(3);
  // Drops the entries of the three warm-up frames.
  take();
  ticker.startRoutine(nextFrameThenNote("next frame"));
  ticker.startRoutine(endOfFrameThenNote("end of frame"));
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"update", "next frame", "late", "paint", "end of frame"}));
}

TEST_F(SchedulerTest, ZeroSecondWaitLastsIntoTheNextFrame) {
  // The wait begins during the update, with the frame's routine step still to come, yet it must
  // not end there. A zero-delay invoke differs: it does run in the same frame.
  ticker.whenUpdated = [](Ticker& t) {
    t.whenUpdated = nullptr;
    t.startRoutine(waitThenNote(0.0f, "waited"));
  };
  world.frame(kFrame);
  EXPECT_FALSE(contains(take(), "waited"));
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"update", "waited", "late", "paint"}));
}

TEST_F(SchedulerTest, DueCallsRunByDueTimeAndACancelledOneDoesNot) {
  ticker.invoke("second", 0.1f, [this] {
    calls.push_back("second");
    ticker.cancelInvoke("third");
  });
  ticker.invoke("third", 0.1f, [] { calls.push_back("third"); });
  ticker.invoke("first", 0.05f, [] { calls.push_back("first"); });
  ticker.invoke("later", 0.5f, [] { calls.push_back("later"); });
  // One long frame passes three due times at once. "first" is due at 0.05 and runs first though it
  // was queued third; "second" and "third" tie at 0.1 and keep their queue order, so "second" can
  // cancel "third" when that is already due.
  world.frame(0.15f);
  EXPECT_EQ(take(), (Calls{"update", "first", "second", "late", "paint"}));
  EXPECT_TRUE(ticker.isInvoking("later"));
  EXPECT_FALSE(ticker.isInvoking("third"));
}

TEST_F(SchedulerTest, DeactivationStopsRoutinesAndDestructionCancelsDelayedCalls) {
  GameObject& o = ticker.gameObject();
  int counted = 0;
  ticker.startRoutine(countFrames(counted));
  ticker.invoke("while inactive", 0.1f, [] { calls.push_back("while inactive"); });
  frames(2);
  // One count from starting the routine and one from each of the two frames.
  EXPECT_EQ(counted, 3);

  o.setActive(false);
  frames(10);
  o.setActive(true);
  frames(2);
  EXPECT_EQ(counted, 3) << "a stopped routine does not come back with its object";
  // Checked only after reactivation, so this does not settle whether the call ran while the object
  // was inactive or once it was back.
  EXPECT_TRUE(contains(take(), "while inactive")) << "delayed calls outlive deactivation";

  o.setActive(false);
  EXPECT_FALSE(static_cast<bool>(ticker.startRoutine(countFrames(counted))))
      << "an inactive object starts no routine";
  EXPECT_EQ(counted, 3);
  o.setActive(true);

  int other = 0;
  const engine::RoutineHandle h = ticker.startRoutine(countFrames(other));
  world.stopRoutine(h);
  frames(2);
  // The single count comes from the start; the handle was stopped before a frame could resume it.
  EXPECT_EQ(other, 1);

  ticker.invoke("never", 0.05f, [] { calls.push_back("never"); });
  // The fixture's `ticker` belongs to this object, so nothing below may use it.
  world.destroy(o);
  world.createObject("clock").addComponent<Ticker>();
  frames(10);
  EXPECT_FALSE(contains(take(), "never"));
}

}  // namespace
