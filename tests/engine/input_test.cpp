/*
 * Checks how Input turns fed keys, axes and touches into a state that stays fixed for a whole
 * frame. The tests feed events, latch them with beginFrame or a World frame, and only then read
 * the result. Key, axis and touch rules are tables of cases, each run on a fresh Input so that
 * nothing carries over. The tests that need a World cover installation, scene changes, reading
 * from components and the overlay passes that device events cause.
 */
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

using engine::Input;
using engine::Key;
using engine::Touch;
using engine::World;

namespace {

// One named publisher of virtual axes. Both axes are fed for it, so a zero here is a published
// value too.
struct StickSource {
  const char* source;
  float horizontal;
  float vertical;
};

struct MergeCase {
  const char* name;
  std::vector<Key> keys;
  float padHorizontal;
  float padVertical;
  std::vector<StickSource> sticks;
  float wantHorizontal;
  float wantVertical;
};

TEST(Input, AxesMergeKeysStickAndGamepad) {
  // Fed to both pad and stick next to a held key. The wanted 1 shows that a bad source counts as 0
  // on its own, since a NaN let into the sum would spoil the key's share as well.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const MergeCase cases[] = {
      {"nothing", {}, 0, 0, {}, 0, 0},
      {"right arrow", {Key::Right}, 0, 0, {}, 1, 0},
      {"left arrow", {Key::Left}, 0, 0, {}, -1, 0},
      {"A", {Key::A}, 0, 0, {}, -1, 0},
      {"D", {Key::D}, 0, 0, {}, 1, 0},
      {"up arrow", {Key::Up}, 0, 0, {}, 0, 1},
      {"W", {Key::W}, 0, 0, {}, 0, 1},
      {"down arrow", {Key::Down}, 0, 0, {}, 0, -1},
      {"S", {Key::S}, 0, 0, {}, 0, -1},
      {"diagonal", {Key::D, Key::W}, 0, 0, {}, 1, 1},
      {"opposite arrows cancel", {Key::Left, Key::Right}, 0, 0, {}, 0, 0},
      {"opposite letters cancel", {Key::W, Key::S}, 0, 0, {}, 0, 0},
      {"arrow against letter cancels", {Key::Left, Key::D}, 0, 0, {}, 0, 0},
      {"two keys one way push once", {Key::Left, Key::A}, 0, 0, {{"joystick", 0.5f, 0}}, -0.5f, 0},
      {"key and stick clamp", {Key::Right}, 0, 0, {{"joystick", 0.5f, 0}}, 1, 0},
      {"key against stick", {Key::Left}, 0, 0, {{"joystick", 0.25f, 0}}, -0.75f, 0},
      {"stick alone", {}, 0, 0, {{"joystick", -0.3f, 0.6f}}, -0.3f, 0.6f},
      {"pad inside dead zone", {}, 0.15f, -0.2f, {}, 0, 0},
      {"pad past dead zone is rescaled", {}, 0.6f, -0.6f, {}, 0.5f, -0.5f},
      {"pad full push", {}, 1, -1, {}, 1, -1},
      {"pad beyond range", {}, 3, 0, {}, 1, 0},
      {"pad and stick clamp", {}, 0.8f, 0, {{"joystick", 0.7f, 0}}, 1, 0},
      {"pad against key", {Key::Up}, 0, -0.6f, {}, 0, 0.5f},
      {"sources add", {}, 0, 0, {{"joystick", 0.4f, 0}, {"replay", -0.1f, 0.2f}}, 0.3f, 0.2f},
      {"all three clamp low", {Key::Left}, -1, 0, {{"joystick", -1, 0}}, -1, 0},
      {"not a number reads 0", {Key::Right}, nan, 0, {{"joystick", nan, 0}}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    for (Key k : c.keys) input.setKey(k, true);
    input.setGamepadAxis("Horizontal", c.padHorizontal);
    input.setGamepadAxis("Vertical", c.padVertical);
    for (const auto& s : c.sticks) {
      input.setVirtualAxis(s.source, "Horizontal", s.horizontal);
      input.setVirtualAxis(s.source, "Vertical", s.vertical);
    }
    // The feeds above become readable only through this call.
    input.beginFrame();
    EXPECT_NEAR(input.axis("Horizontal"), c.wantHorizontal, 1e-6f);
    EXPECT_NEAR(input.axis("Vertical"), c.wantVertical, 1e-6f);
  }
}

// Compares exactly where the table above allows a tolerance: a lone stick value must come through
// unchanged, and a released axis must be a true zero with no residue from rounding.
TEST(Input, AxesFollowTheLatestValuesAndReleaseToExactlyZero) {
  Input input;
  input.setVirtualAxis("joystick", "Horizontal", 0.73f);
  input.beginFrame();
  EXPECT_EQ(input.axis("Horizontal"), 0.73f);
  input.beginFrame();
  EXPECT_EQ(input.axis("Horizontal"), 0.73f) << "a source's last value stands until it publishes";
  input.setVirtualAxis("joystick", "Horizontal", -0.2f);
  input.setVirtualAxis("joystick", "Horizontal", 0.41f);
  // With the last stick value the next sum is 0.41 + 0.875 + 1, which clamps to 1; the old 0.73
  // must still be read until then.
  input.setGamepadAxis("Horizontal", 0.9f);
  input.setKey(Key::Right, true);
  EXPECT_EQ(input.axis("Horizontal"), 0.73f) << "fed values wait for the next frame";
  input.beginFrame();
  EXPECT_EQ(input.axis("Horizontal"), 1.0f);

  input.setVirtualAxis("joystick", "Horizontal", 0.0f);
  // Inside the dead zone, like a pad that does not quite return to its centre, so it must add
  // nothing.
  input.setGamepadAxis("Horizontal", 0.07f);
  input.setKey(Key::Right, false);
  input.beginFrame();
  EXPECT_EQ(input.axis("Horizontal"), 0.0f);
  // A separate check, because -0.0 compares equal to 0.0.
  EXPECT_FALSE(std::signbit(input.axis("Horizontal")));

  input.setVirtualAxis("joystick", "Vertical", 0.5f);
  // The value is latched once before its source is removed, so the zero below comes from the
  // removal and not from a value that never counted.
  input.beginFrame();
  input.clearVirtualSource("joystick");
  input.beginFrame();
  EXPECT_EQ(input.axis("Vertical"), 0.0f) << "a removed source still counts";
}

// Installing again returns the Input already there, so callers need not check first. Here the
// world's frame does the latching, and clearing the scene drops the stick's value, although nobody
// published a zero or removed the source.
TEST(Input, SticksOfAnOldSceneDoNotLinger) {
  World world;
  Input& input = Input::install(world);
  EXPECT_EQ(&Input::install(world), &input);
  EXPECT_EQ(&Input::of(world), &input);
  input.setVirtualAxis("joystick", "Vertical", 0.8f);
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(input.axis("Vertical"), 0.8f);
  world.clearScene();
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(input.axis("Vertical"), 0.0f);
}

TEST(Input, OfAWorldWithoutInputIsAnError) {
  World world;
  EXPECT_THROW(Input::of(world), std::logic_error);
}

// One frame of a key script: the actions to feed, then the level (held) and the two edges
// (pressed, released) to expect.
struct KeyFrame {
  const char* actions;  // fed before the frame: d = down, u = up, r = releaseAll
  bool held;
  bool pressed;
  bool released;
};

struct KeyScript {
  const char* name;
  std::vector<KeyFrame> frames;
};

// A tap shorter than a frame must not be lost: down and up together read as held and pressed, and
// the release is put off to the next frame. For a key already held, up and down in one frame give
// both edges while it stays held. An up without a down gives no edge.
TEST(Input, HeldPressedAndReleasedAcrossFrames) {
  const KeyScript scripts[] = {
      {"press, hold, release",
       {{"d", true, true, false},
        {"", true, false, false},
        {"", true, false, false},
        {"u", false, false, true},
        {"", false, false, false}}},
      {"tap inside one frame: held that frame, released the next",
       {{"du", true, true, false}, {"", false, false, true}, {"", false, false, false}}},
      {"let go and press again inside one frame",
       {{"d", true, true, false}, {"ud", true, true, true}, {"", true, false, false}}},
      {"repeated downs are one press",
       {{"dd", true, true, false}, {"d", true, false, false}, {"u", false, false, true}}},
      {"up without down", {{"u", false, false, false}}},
      {"focus lost while held",
       {{"d", true, true, false}, {"r", false, false, true}, {"", false, false, false}}},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.name);
    Input input;
    int frame = 0;
    for (const auto& f : script.frames) {
      SCOPED_TRACE("frame " + std::to_string(++frame));
      // Fed one by one in the order written, since "du" and "ud" have different results.
      for (const char* a = f.actions; *a != '\0'; ++a) {
        if (*a == 'd') input.setKey(Key::Space, true);
        if (*a == 'u') input.setKey(Key::Space, false);
        if (*a == 'r') input.releaseAll();
      }
      input.beginFrame();
      EXPECT_EQ(input.held(Key::Space), f.held);
      EXPECT_EQ(input.pressed(Key::Space), f.pressed);
      EXPECT_EQ(input.released(Key::Space), f.released);
      // A key that is never fed stands as a control: neither another key's events nor releaseAll
      // may give it a state.
      EXPECT_FALSE(input.held(Key::LeftControl) || input.pressed(Key::LeftControl) ||
                   input.released(Key::LeftControl));
    }
  }
}

// Whatever a component feeds in its per-frame callback, the others read it from the next frame,
// wherever they stand in scene order.
TEST(Input, EveryComponentReadsTheSameFrame) {
  // Presses on every frame and never lets go. The first feed comes after that frame's latch, so
  // the press shows in the second frame; the repeats are no new press, so the third reads false.
  struct Feeder : engine::Component {
    void onUpdate() override { Input::of(world()).setKey(Key::Escape, true); }
  };
  struct Reader : engine::Component {
    std::vector<bool> seen;
    void onUpdate() override { seen.push_back(Input::of(world()).pressed(Key::Escape)); }
  };
  World world;
  Input::install(world);
  // One reader stands before the feeder and one after it. If feeds were visible at once, the
  // second would see the press a frame early.
  Reader& before = world.createObject("before").addComponent<Reader>();
  world.createObject("feeder").addComponent<Feeder>();
  Reader& after = world.createObject("after").addComponent<Reader>();
  for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);
  EXPECT_EQ(before.seen, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(after.seen, (std::vector<bool>{false, true, false}));
}

struct TouchFrame {
  std::function<void(Input&)> feed;
  std::vector<Touch> want;
};

struct TouchScript {
  const char* name;
  std::vector<TouchFrame> frames;
};

// A failed ASSERT returns from this helper only, which keeps the loop from indexing past the
// shorter list; the calling test goes on to its next frame.
void expectTouches(const std::vector<Touch>& got, const std::vector<Touch>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("touch " + std::to_string(i));
    EXPECT_EQ(got[i].id, want[i].id);
    EXPECT_EQ(got[i].phase, want[i].phase);
    EXPECT_EQ(got[i].position, want[i].position);
    EXPECT_EQ(got[i].delta, want[i].delta);
  }
}

// A touch shows one phase per frame, and its delta is measured from the position shown in the
// frame before, not from the last event. From (10, 20), moves to (12, 19) and (15, 18) in one
// frame give a single Moved with delta (5, -2). A touch that ended or was canceled is listed for
// one frame more and is then gone.
TEST(Input, TouchPhasesFrameByFrame) {
  using P = Touch::Phase;
  const glm::vec2 zero(0.0f);
  const auto nothing = [](Input&) {};
  const TouchScript scripts[] = {
      {"press, rest, drag, lift",
       {{[](Input& in) {
           in.beginTouch(1, {10, 20});
         },
         {{1, {10, 20}, zero, P::Began}}},
        {nothing, {{1, {10, 20}, zero, P::Stationary}}},
        {[](Input& in) {
           in.moveTouch(1, {12, 19});
           in.moveTouch(1, {15, 18});
         },
         {{1, {15, 18}, {5, -2}, P::Moved}}},
        {[](Input& in) {
           in.moveTouch(1, {15, 18});
         },
         {{1, {15, 18}, zero, P::Stationary}}},
        {[](Input& in) {
           in.endTouch(1, {16, 18});
         },
         {{1, {16, 18}, {1, 0}, P::Ended}}},
        {nothing, {}}}},
      {"tap inside one frame",
       {{[](Input& in) {
           // The touch is first shown where it began, at (5, 5). The move and the end wait for the
           // next frame, which shows them together as Ended at (6, 7) with delta (1, 2).
           in.beginTouch(0, {5, 5});
           in.moveTouch(0, {6, 7});
           in.endTouch(0);
         },
         {{0, {5, 5}, zero, P::Began}}},
        {nothing, {{0, {6, 7}, {1, 2}, P::Ended}}},
        {nothing, {}}}},
      {"canceled",
       {{[](Input& in) {
           in.beginTouch(2, {1, 1});
         },
         {{2, {1, 1}, zero, P::Began}}},
        {[](Input& in) { in.cancelTouch(2); }, {{2, {1, 1}, zero, P::Canceled}}},
        {nothing, {}}}},
      {"two fingers keep the order they began in",
       {{[](Input& in) {
           in.beginTouch(3, {30, 0});
           in.beginTouch(1, {10, 0});
         },
         {{3, {30, 0}, zero, P::Began}, {1, {10, 0}, zero, P::Began}}},
        {[](Input& in) {
           in.endTouch(3);
           in.moveTouch(1, {11, 0});
         },
         {{3, {30, 0}, zero, P::Ended}, {1, {11, 0}, {1, 0}, P::Moved}}},
        {nothing, {{1, {11, 0}, zero, P::Stationary}}}}},
      {"an id begun again while down cancels the old touch",
       {{[](Input& in) {
           in.beginTouch(0, {1, 2});
         },
         {{0, {1, 2}, zero, P::Began}}},
        {[](Input& in) {
           // The old touch is canceled at its own last position, and the new one begins a frame
           // later, so the id never stands for two touches in one list.
           in.beginTouch(0, {50, 60});
         },
         {{0, {1, 2}, zero, P::Canceled}}},
        {nothing, {{0, {50, 60}, zero, P::Began}}},
        {nothing, {{0, {50, 60}, zero, P::Stationary}}}}},
      {"an id reused after a quick tap waits its turn",
       {{[](Input& in) {
           in.beginTouch(0, {1, 1});
           in.endTouch(0);
           // The first touch still has its end to show, so this one is queued behind it and begins
           // in the third frame.
           in.beginTouch(0, {9, 9});
         },
         {{0, {1, 1}, zero, P::Began}}},
        {nothing, {{0, {1, 1}, zero, P::Ended}}},
        {nothing, {{0, {9, 9}, zero, P::Began}}}}},
      {"unknown ids are ignored",
       {{[](Input& in) {
           in.moveTouch(4, {1, 1});
           in.endTouch(4);
           in.cancelTouch(4);
         },
         {}}}},
      {"focus lost",
       {{[](Input& in) {
           in.beginTouch(0, {1, 1});
           in.beginTouch(7, {2, 2});
         },
         {{0, {1, 1}, zero, P::Began}, {7, {2, 2}, zero, P::Began}}},
        {[](Input& in) { in.releaseAll(); },
         {{0, {1, 1}, zero, P::Canceled}, {7, {2, 2}, zero, P::Canceled}}},
        {nothing, {}}}},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.name);
    Input input;
    int frame = 0;
    for (const auto& f : script.frames) {
      SCOPED_TRACE("frame " + std::to_string(++frame));
      f.feed(input);
      input.beginFrame();
      expectTouches(input.touches(), f.want);
    }
  }
}

// Plays one scripted feed per poll, and feeds nothing once the script has run out.
class ScriptedDevice : public engine::InputDevice {
 public:
  std::vector<std::function<void(Input&)>> frames;
  void poll(Input& input) override {
    if (next_ < frames.size()) frames[next_](input);
    ++next_;
  }

 private:
  size_t next_ = 0;
};

// Each event the device delivers gives the overlay one more pass; input fed by the game itself
// (autoplay, tests) gives none.
TEST(Input, DeviceEventsGiveOverlayPasses) {
  struct PassCounter : engine::Component {
    int passes = 0;
    void onOverlay(engine::OverlayPass&) override { ++passes; }
  };
  World world;
  Input& input = Input::install(world);
  ScriptedDevice device;
  // Only changes count as events. The first frame has two, a key down and a new touch. The second
  // repeats a held key and has none. The third has three: the move to the same place is not
  // counted, but the real move, the lift and the key up are.
  device.frames = {
      [](Input& in) {
        in.setKey(Key::Space, true);
        in.beginTouch(0, {100, 200});
      },
      [](Input& in) { in.setKey(Key::Space, true); },
      [](Input& in) {
        in.moveTouch(0, {100, 200});
        in.moveTouch(0, {110, 200});
        in.endTouch(0);
        in.setKey(Key::Space, false);
      },
      [](Input&) {},
  };
  input.setDevice(&device);
  PassCounter& counter = world.createObject("overlay").addComponent<PassCounter>();

  struct Want {
    int events;
    bool spaceHeld;
  };
  const Want frames[] = {{2, true}, {0, true}, {3, false}, {0, false}};
  for (const auto& want : frames) {
    counter.passes = 0;
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(input.overlayInputEvents(), want.events);
    // The 2 are the layout and paint passes, which come whether or not there is input.
    EXPECT_EQ(counter.passes, 2 + want.events);
    EXPECT_EQ(input.held(Key::Space), want.spaceHeld) << "the device is polled before the frame";
  }

  // From here on the feeds come from the test itself. The key must still read as pressed, yet no
  // event is counted and no extra pass is run.
  input.setDevice(nullptr);
  input.setKey(Key::Return, true);
  input.beginTouch(1, {1, 1});
  input.setVirtualAxis("joystick", "Horizontal", 1.0f);
  counter.passes = 0;
  world.frame(1.0f / 60.0f);
  EXPECT_TRUE(input.pressed(Key::Return));
  EXPECT_EQ(input.overlayInputEvents(), 0);
  EXPECT_EQ(counter.passes, 2);
}

}  // namespace
