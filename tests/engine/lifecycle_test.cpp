/*
 * Checks which callbacks World delivers to components, in what order and when. Recorder components
 * append their calls to one shared log, and the tests empty it after each step and compare whole
 * sequences, so an extra, missing or misplaced call fails. Hooks on the recorders change the world
 * in the middle of a frame, by creating, enabling, destroying, clearing or throwing. The last test
 * covers the teardown of the world itself.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

using engine::Component;
using engine::GameObject;
using engine::OverlayPass;
using engine::World;

namespace {

// One fixed physics step per frame.
constexpr float kFrame = 0.02f;

// Shared by the recorders and kept outside the world, so it can still be read after the world and
// its components are gone.
std::vector<std::string> calls;

// Logs every callback as "name:callback"; test code may hook the per-frame and destroy steps.
class Recorder : public Component {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}
  // The hooks run after the call is noted, so whatever they set off stands behind it in the log.
  std::function<void()> whenUpdated;
  std::function<void()> whenDestroyed;

 protected:
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onFixedUpdate() override { note("fixed"); }
  void onUpdate() override {
    note("update");
    if (whenUpdated) whenUpdated();
  }
  void onLateUpdate() override { note("late"); }
  void onOverlay(OverlayPass& pass) override {
    switch (pass.kind()) {
      case OverlayPass::Kind::Layout:
        note("layout");
        break;
      case OverlayPass::Kind::Paint:
        note("paint");
        break;
      case OverlayPass::Kind::Input:
        note("input");
        break;
    }
  }
  void onDisable() override { note("disable"); }
  void onDestroy() override {
    note("destroy");
    if (whenDestroyed) whenDestroyed();
  }

 private:
  void note(const char* what) { calls.push_back(name_ + ":" + what); }
  std::string name_;
};

// Reports overlay input events, as the input system does when the overlay is touched.
class TouchedOverlay : public engine::EngineSystem {
 public:
  // A fixed count, so every frame should end with two input passes.
  int overlayInputEvents() const override { return 2; }
};

// Returns the calls since the last take and leaves the log empty, so an expectation covers just
// one step. Calling it without using the result discards the calls made by the setup.
std::vector<std::string> take() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

using Calls = std::vector<std::string>;

// The world of a test is destroyed after its body, and the recorders log that teardown too.
// Clearing here keeps those calls out of the next test.
class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { calls.clear(); }
  World world;
};

// Create and enable come at once when the component is added, while start waits for the next frame
// and comes once. Outside a frame, destroying also delivers its calls at once.
TEST_F(LifecycleTest, CallbacksFollowTheFrameOrder) {
  GameObject& o = world.createObject("o");
  o.addComponent<Recorder>("a");
  EXPECT_EQ(take(), (Calls{"a:create", "a:enable"}));

  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"a:start", "a:fixed", "a:update", "a:late", "a:layout", "a:paint"}));
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"a:fixed", "a:update", "a:late", "a:layout", "a:paint"}));

  world.destroy(o);
  EXPECT_EQ(take(), (Calls{"a:disable", "a:destroy"}));
  world.frame(kFrame);
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(world.objects(true).empty());
}

TEST_F(LifecycleTest, EachOverlayInputEventAddsAPass) {
  world.addSystem<TouchedOverlay>();
  world.createObject("o").addComponent<Recorder>("a");
  take();
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"a:start", "a:fixed", "a:update", "a:late", "a:layout", "a:paint",
                           "a:input", "a:input"}));
}

TEST_F(LifecycleTest, DisabledComponentAndInactiveObjectGetNoCallbacks) {
  GameObject& o = world.createObject("o");
  // The batch holds the callbacks back, so the component is already disabled when they are
  // delivered: it gets create but no enable. The component on the inactive object does not even
  // get create until its object is switched on.
  world.beginBatch();
  Recorder& disabled = o.addComponent<Recorder>("disabled");
  disabled.setEnabled(false);
  world.endBatch();
  GameObject& sleeper = world.createObject("sleeper");
  sleeper.setActive(false);
  sleeper.addComponent<Recorder>("inactive");
  EXPECT_EQ(take(), (Calls{"disabled:create"}));

  world.frame(kFrame);
  world.frame(kFrame);
  EXPECT_TRUE(take().empty());

  // These calls answer at once, in the order made here, so the sleeper comes first. In the frame
  // below scene order decides again, and the other object leads.
  sleeper.setActive(true);
  disabled.setEnabled(true);
  EXPECT_EQ(take(), (Calls{"inactive:create", "inactive:enable", "disabled:enable"}));
  world.frame(kFrame);
  EXPECT_EQ(take(),
            (Calls{"disabled:start", "inactive:start", "disabled:fixed", "inactive:fixed",
                   "disabled:update", "inactive:update", "disabled:late", "inactive:late",
                   "disabled:layout", "inactive:layout", "disabled:paint", "inactive:paint"}));
}

TEST_F(LifecycleTest, DeactivatingAParentSwitchesItsChildrenOffAndOn) {
  GameObject& parent = world.createObject("parent");
  GameObject& child = world.createObject("child", &parent);
  GameObject& grandchild = world.createObject("grandchild", &child);
  GameObject& resting = world.createObject("resting", &parent);
  parent.addComponent<Recorder>("p");
  child.addComponent<Recorder>("c");
  Recorder& off = child.addComponent<Recorder>("off");
  grandchild.addComponent<Recorder>("g");
  // Switched off by its own flag, as is the component below, so that the parent's changes can be
  // told apart from theirs.
  resting.setActive(false);
  resting.addComponent<Recorder>("r");
  off.setEnabled(false);
  world.frame(kFrame);
  take();

  // The calls run from the parent down. The child and the component that were already off get no
  // second disable.
  parent.setActive(false);
  EXPECT_EQ(take(), (Calls{"p:disable", "c:disable", "g:disable"}));
  EXPECT_FALSE(grandchild.activeInHierarchy());
  // Only the effective state changes; the object's own flag is kept, which is what lets it come
  // back on with its parent.
  EXPECT_TRUE(grandchild.activeSelf());
  world.frame(kFrame);
  EXPECT_TRUE(take().empty());

  parent.setActive(true);
  // The resting child and the disabled component stay as they were.
  EXPECT_EQ(take(), (Calls{"p:enable", "c:enable", "g:enable"}));
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"p:fixed", "c:fixed", "g:fixed", "p:update", "c:update", "g:update",
                           "p:late", "c:late", "g:late", "p:layout", "c:layout", "g:layout",
                           "p:paint", "c:paint", "g:paint"}))
      << "no second start after reactivation";
}

// Create and enable run inside the spawner's update, but the new object gets nothing more in that
// frame. In the next one its start comes before the fixed step of any object, including the older
// spawner.
TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsNextFrame) {
  Recorder& spawner = world.createObject("spawner").addComponent<Recorder>("s");
  spawner.whenUpdated = [&] {
    world.createObject("new").addComponent<Recorder>("n");
    // Unhooks itself so that just one object is made. It has to be the last statement, because it
    // destroys the running lambda along with its captures.
    spawner.whenUpdated = nullptr;
  };
  take();
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"s:start", "s:fixed", "s:update", "n:create", "n:enable", "s:late",
                           "s:layout", "s:paint"}));
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"n:start", "s:fixed", "n:fixed", "s:update", "n:update", "s:late",
                           "n:late", "s:layout", "n:layout", "s:paint", "n:paint"}));
}

TEST_F(LifecycleTest, DestroyedObjectStopsAtOnce) {
  Recorder& killer = world.createObject("killer").addComponent<Recorder>("k");
  GameObject& victim = world.createObject("victim");
  victim.addComponent<Recorder>("v");
  world.createObject("child", &victim).addComponent<Recorder>("vc");
  world.frame(kFrame);
  take();

  // The victim's turn is still to come, so neither it nor its child may be updated, and lookups
  // must miss them straight away. The killer then destroys itself and gets no late or overlay
  // calls after its own update.
  killer.whenUpdated = [&] {
    world.destroy(victim);
    EXPECT_EQ(world.find("victim"), nullptr);
    EXPECT_EQ(world.find("child"), nullptr);
    world.destroy(killer.gameObject());
  };
  world.frame(kFrame);
  // The victim's component is disabled and destroyed before its child's component gets either
  // call.
  EXPECT_EQ(take(), (Calls{"k:fixed", "v:fixed", "vc:fixed", "k:update", "v:disable", "v:destroy",
                           "vc:disable", "vc:destroy", "k:disable", "k:destroy"}));
  EXPECT_TRUE(world.objects(true).empty()) << "swept after the frame";
}

TEST_F(LifecycleTest, ComponentEnabledDuringAFrameStartsBeforeItsFirstUpdate) {
  Recorder& early = world.createObject("early").addComponent<Recorder>("e");
  Recorder& trigger = world.createObject("trigger").addComponent<Recorder>("t");
  Recorder& late = world.createObject("late").addComponent<Recorder>("l");
  // Disabled before the first frame, so neither of the two has started when the trigger switches
  // them on.
  early.setEnabled(false);
  late.setEnabled(false);
  world.frame(kFrame);
  take();

  trigger.whenUpdated = [&] {
    early.setEnabled(true);
    late.setEnabled(true);
    trigger.whenUpdated = nullptr;
  };
  world.frame(kFrame);
  // The late one's turn is still to come this frame; the early one's has passed, so it waits
  // for the next frame and gets no after-frame or overlay calls without having started.
  EXPECT_EQ(take(), (Calls{"t:fixed", "t:update", "e:enable", "l:enable", "l:start", "l:update",
                           "t:late", "l:late", "t:layout", "l:layout", "t:paint", "l:paint"}));
  world.frame(kFrame);
  const Calls next = take();
  ASSERT_GE(next.size(), 1u);
  EXPECT_EQ(next[0], "e:start");
}

// Only starts: its class leaves every per-frame callback empty.
class StartOnly : public Component {
 public:
  explicit StartOnly(std::string name) : name_(std::move(name)) {}

 protected:
  void onStart() override { calls.push_back(name_ + ":start"); }

 private:
  std::string name_;
};

// Callbacks follow the order of the objects, not the order in which components were added. A
// component without per-frame callbacks keeps a place in that order too, which decides when it may
// start.
TEST_F(LifecycleTest, SceneOrderHoldsForComponentsAddedLaterAndForThoseWithoutPerFrameCalls) {
  GameObject& first = world.createObject("first");
  Recorder& trigger = world.createObject("second").addComponent<Recorder>("t");
  world.frame(kFrame);
  // Added after the second object's, but the first object comes first in scene order.
  first.addComponent<Recorder>("f");
  StartOnly& quiet = first.addComponent<StartOnly>("q");
  // Disabled before any frame has run, so its start is still owed when the trigger enables it.
  quiet.setEnabled(false);
  Recorder& last = world.createObject("third").addComponent<Recorder>("l");
  last.setEnabled(false);
  take();
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"f:start", "f:fixed", "t:fixed", "f:update", "t:update", "f:late",
                           "t:late", "f:layout", "t:layout", "f:paint", "t:paint"}));

  // Enabled while the frame runs: the one with no per-frame calls still starts in its turn.
  trigger.whenUpdated = [&] {
    quiet.setEnabled(true);
    last.setEnabled(true);
    trigger.whenUpdated = nullptr;
  };
  world.frame(kFrame);
  // The third object's turn is still ahead, so its component starts and updates in this frame. The
  // quiet one sits on the first object, whose turn is over, so it has to wait.
  EXPECT_EQ(take(), (Calls{"f:fixed", "t:fixed", "f:update", "t:update", "l:enable", "l:start",
                           "l:update", "f:late", "t:late", "l:late", "f:layout", "t:layout",
                           "l:layout", "f:paint", "t:paint", "l:paint"}));
  world.frame(kFrame);
  EXPECT_EQ(take().front(), "q:start");
}

TEST_F(LifecycleTest, MovingUnderAnInactiveParentSwitchesAnObjectOffUntilItMovesOut) {
  GameObject& hidden = world.createObject("hidden");
  hidden.setActive(false);
  GameObject& mover = world.createObject("mover");
  mover.addComponent<Recorder>("m");
  world.createObject("kid", &mover).addComponent<Recorder>("k");
  world.frame(kFrame);
  take();

  // Unlike switching the parent off, moving below an inactive one logs no disable; the callbacks
  // just stop. The take below covers both the move and the frame.
  mover.transform().setParent(&hidden.transform());
  EXPECT_FALSE(mover.activeInHierarchy());
  // Lookup by name passes over objects that are inactive through a parent.
  EXPECT_EQ(world.find("kid"), nullptr);
  world.frame(kFrame);
  EXPECT_EQ(take(), Calls{}) << "no callbacks below an inactive parent";

  // Moving out logs no enable and no second start either; the frame callbacks simply go on.
  mover.transform().setParent(nullptr);
  EXPECT_TRUE(world.find("kid")->activeInHierarchy());
  world.frame(kFrame);
  EXPECT_EQ(take(), (Calls{"m:fixed", "k:fixed", "m:update", "k:update", "m:late", "k:late",
                           "m:layout", "k:layout", "m:paint", "k:paint"}));
}

TEST_F(LifecycleTest, ActivatingInsideABatchDeliversWhenTheBatchCloses) {
  GameObject& menu = world.createObject("menu");
  menu.setActive(false);
  // Added while the object is inactive, so create is still owed and comes together with enable
  // when the batch closes.
  menu.addComponent<Recorder>("m");
  world.beginBatch();
  menu.setActive(true);
  EXPECT_TRUE(take().empty());
  world.endBatch();
  EXPECT_EQ(take(), (Calls{"m:create", "m:enable"}));
}

// The doomed component never got its create, so it gets no disable or destroy either.
TEST_F(LifecycleTest, ObjectDestroyedInsideABatchGetsNoCallbacks) {
  world.beginBatch();
  GameObject& doomed = world.createObject("doomed");
  doomed.addComponent<Recorder>("d");
  world.createObject("kept").addComponent<Recorder>("k");
  world.destroy(doomed);
  world.endBatch();
  EXPECT_EQ(take(), (Calls{"k:create", "k:enable"}));
}

TEST_F(LifecycleTest, ClearingTheSceneDuringAFrameStopsTheRestAtOnce) {
  GameObject& keeper = world.createObject("keeper");
  keeper.addComponent<Recorder>("p");
  // Exempts the object from clearScene, so it goes on to its late and overlay calls in the very
  // frame that clears the scene.
  world.dontDestroyOnLoad(keeper);
  Recorder& clearer = world.createObject("clearer").addComponent<Recorder>("c");
  world.createObject("other").addComponent<Recorder>("o");
  world.frame(kFrame);
  take();

  // The clearer is torn down inside its own update. The object after it loses the update it was
  // about to get, but still gets disable and destroy.
  clearer.whenUpdated = [&] { world.clearScene(); };
  world.frame(kFrame);
  EXPECT_EQ(take(),
            (Calls{"p:fixed", "c:fixed", "o:fixed", "p:update", "c:update", "c:disable",
                   "c:destroy", "o:disable", "o:destroy", "p:late", "p:layout", "p:paint"}));
  EXPECT_EQ(world.objects(true), std::vector<GameObject*>{&keeper});
}

// Covers two ways to fail: in a callback and in a delayed call. Either one ends the component's
// own updates, while a healthy component beside them runs through all four frames.
TEST_F(LifecycleTest, ACallbackThatThrowsIsLoggedOnceAndDisablesOnlyItsComponent) {
  std::ostringstream logged;
  const auto previous = spdlog::default_logger();
  // Sends the log to a local stream. The default logger is shared by the whole process, so the old
  // one is kept to be put back.
  spdlog::set_default_logger(std::make_shared<spdlog::logger>(
      "faults", std::make_shared<spdlog::sinks::ostream_sink_mt>(logged)));
  Recorder& bad = world.createObject("Striker").addComponent<Recorder>("bad");
  bad.whenUpdated = [] { throw std::out_of_range("clip index 9 of 3"); };
  Recorder& late = world.createObject("Keeper").addComponent<Recorder>("late");
  late.invoke("later", 0.0f, [] { throw std::runtime_error("kit texture broken"); });
  world.createObject("Referee").addComponent<Recorder>("healthy");
  take();
  for (int i = 0; i < 4; ++i) world.frame(kFrame);
  // Put back before the first check: a failed ASSERT leaves the test early, and the default logger
  // would then still write to a stream that is gone.
  spdlog::set_default_logger(previous);

  const Calls seen = take();
  const auto count = [&](const std::string& call) {
    return std::count(seen.begin(), seen.end(), call);
  };
  EXPECT_EQ(count("bad:update"), 1);
  EXPECT_EQ(count("bad:disable"), 1);
  // The component stops within the frame in which it threw, so not even that frame's late call
  // arrives.
  EXPECT_EQ(count("bad:late"), 0);
  EXPECT_FALSE(bad.enabled());
  EXPECT_EQ(count("late:update"), 1) << "the delayed call runs after the first updates";
  EXPECT_FALSE(late.enabled());
  EXPECT_EQ(count("healthy:update"), 4);

  std::vector<std::string> errors;
  std::istringstream lines(logged.str());
  for (std::string line; std::getline(lines, line);) {
    // Keeps only the failure reports, so other log lines do not upset the count. Two reports over
    // four frames mean that neither fault is repeated.
    if (line.find("failed in") != std::string::npos) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), 2u) << logged.str();
  // Looks for the parts that matter instead of the whole line, which may also carry a time stamp
  // and other details.
  for (const char* part :
       {"Recorder", "'Striker'", "failed in onUpdate", "clip index 9 of 3", "disabled"}) {
    EXPECT_NE(errors[0].find(part), std::string::npos) << part << " not in " << errors[0];
  }
  for (const char* part : {"'Keeper'", "failed in a delayed call", "kit texture broken"}) {
    EXPECT_NE(errors[1].find(part), std::string::npos) << part << " not in " << errors[1];
  }
}

// Does not use the fixture, because the world has to be destroyed inside the test body for its
// teardown to be read; so the log is cleared by hand.
TEST(WorldTeardownTest, ObjectsSpawnedByOnDestroyAreTornDownToo) {
  calls.clear();
  {
    World world;
    Recorder& r = world.createObject("spawner").addComponent<Recorder>("s");
    // Creates objects while the world is already being torn down. They must be destroyed as well,
    // although they did not exist when the teardown began.
    r.whenDestroyed = [&world] {
      for (int i = 0; i < 100; ++i) world.createObject("debris").addComponent<Recorder>("d");
    };
  }
  const Calls seen = take();
  // Guards the fixed positions below. No frame has run, so there is no start: create and enable
  // are at 0 and 1, disable and destroy at 2 and 3.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[2], "s:disable");
  EXPECT_EQ(seen[3], "s:destroy");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "d:destroy"), 100);
}

}  // namespace
