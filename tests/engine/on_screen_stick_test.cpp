/*
 * Checks an on-screen stick, from the arithmetic that turns an offset into a value up to fingers
 * steering the Horizontal and Vertical axes. A scripted device feeds touches and keys as the world
 * runs its frames, the UI gives a finger to the widget it lands on, and the stick turns the drag
 * into a value and a knob position. The knob moves in the same frame but the axes show the value
 * one frame later, which is why many scripts end with an empty step.
 */
#include "engine/ui/on_screen_stick.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/overlay_screen_canvas.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/ui_system.hpp"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ValueCase {
  const char* name;
  glm::vec2 offset;
  float range;
  float deadZone;
  glm::vec2 want;
};

TEST(OnScreenStick, ValueFromAnOffset) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Half the range is 0.5; taking off the dead zone of 0.1 and stretching the remaining 0.9 to the
  // full scale gives 0.4 / 0.9 ≈ 0.444. The value thus grows from 0 at the dead zone's edge
  // instead of jumping to 0.1.
  const float half = (0.5f - 0.1f) / 0.9f;
  // Both parts of a unit vector at 45 degrees, about 0.707, so that a diagonal is no faster than a
  // straight push.
  const float diagonal = std::sqrt(0.5f);
  const ValueCase cases[] = {
      {"centre", {0, 0}, 60, 0.1f, {0, 0}},
      {"inside the dead zone", {5, -3}, 60, 0.1f, {0, 0}},
      {"on the dead zone's edge", {6, 0}, 60, 0.1f, {0, 0}},
      {"half way, rescaled past the dead zone", {30, 0}, 60, 0.1f, {half, 0}},
      {"half way up, no dead zone", {0, 30}, 60, 0.0f, {0, 0.5f}},
      {"full right", {60, 0}, 60, 0.1f, {1, 0}},
      {"far past the range is held to the circle", {0, -600}, 60, 0.1f, {0, -1}},
      {"a far diagonal keeps its direction", {600, 600}, 60, 0.1f, {diagonal, diagonal}},
      {"no range", {30, 0}, 0, 0.1f, {0, 0}},
      {"a broken offset", {nan, 0}, 60, 0.1f, {0, 0}},
  };
  for (const auto& c : cases) {
    const glm::vec2 got = OnScreenStick::valueFor(c.offset, c.range, c.deadZone);
    EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.name;
    EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.name;
    // Limits the length, not each axis. A NaN would fail here too, since comparisons with it are
    // false.
    EXPECT_LE(glm::length(got), 1.0f + 1e-6f) << c.name;
  }
}

/// Runs one scripted step of device input per frame.
class ScriptedDevice final : public InputDevice {
 public:
  std::vector<std::function<void(Input&)>> frames;
  void poll(Input& input) override {
    // Past the end of the script nothing is sent, so fingers and keys stay as the last step left
    // them.
    if (next_ < frames.size()) frames[next_++](input);
  }

 private:
  std::size_t next_ = 0;
};

/// The match screen's stick, bottom left, on a screen twice the reference size: its centre is
/// at reference (120, 120), screen (240, 1440 − 240); a range of 60 reference pixels is 120
/// screen pixels.
struct StickScreen : ::testing::Test {
  // Declared before the world, which holds a pointer to it, so that it is destroyed after the
  // world.
  OverlayScreenCanvas screen;
  World world;
  Input* input = nullptr;
  ScriptedDevice device;
  GameObject* canvas = nullptr;
  GameObject* stickObject = nullptr;
  OnScreenStick* stick = nullptr;
  RectLayout* knob = nullptr;
  static constexpr glm::vec2 kCentre{240, 1200};

  StickScreen() {
    screen.setScreenSize({2560, 1440});
    world.setOverlayCanvas(&screen);
    input = &Input::install(world);
    input->setDevice(&device);
    UiSystem::install(world);
    canvas = &world.createObject("canvas");
    canvas->addComponent<Canvas>();
    stickObject = &world.createObject("stick", canvas);
    // The lower left corner at 60 plus half the size of 120 puts the centre at (120, 120).
    place(*stickObject, {60, 60}, {120, 120});
    stickObject->addComponent<Image>();
    GameObject& knobObject = world.createObject("knob", stickObject);
    knob = &knobObject.addComponent<RectLayout>();
    knob->sizeDelta = {50, 50};
    knobObject.addComponent<Image>();
    stick = &stickObject->addComponent<OnScreenStick>();
    stick->movementRange = 60;
    stick->deadZone = 0.1f;
    stick->knob = knob;
  }
  ~StickScreen() override { world.setOverlayCanvas(nullptr); }

  static RectLayout& place(GameObject& o, glm::vec2 position, glm::vec2 size) {
    auto& r = o.addComponent<RectLayout>();
    // With anchors and pivot at the lower left, the position is the offset between the parent's
    // and the widget's lower left corners, with y running up.
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
  }

  /// Runs the scripted frames and one more, so that the last value published is the one read.
  void run(std::vector<std::function<void(Input&)>> frames) {
    // Appended behind the steps already played: the device keeps its place in the script, so
    // successive calls carry on with the same fingers and keys down.
    device.frames.insert(device.frames.end(), frames.begin(), frames.end());
    for (std::size_t i = 0; i < frames.size(); ++i) world.frame(kFrame);
  }
  glm::vec2 axes() const { return {input->axis("Horizontal"), input->axis("Vertical")}; }
};

TEST_F(StickScreen, DragSteersAndReleaseGivesExactlyZero) {
  struct Want {
    glm::vec2 axes;
    glm::vec2 knob;
  };
  const float half = (0.5f - 0.1f) / 0.9f;
  device.frames = {
      [](Input& in) { in.beginTouch(1, kCentre); },
      [](Input& in) { in.moveTouch(1, kCentre + glm::vec2(60, 0)); },  // half right
      [](Input& in) {
        in.moveTouch(1, kCentre + glm::vec2(0, -120));
      },  // full up (screen y runs down)
      [](Input& in) {
        in.moveTouch(1, kCentre + glm::vec2(-900, 400));
      },  // far off the stick, down left
      [](Input& in) { in.moveTouch(1, kCentre + glm::vec2(6, 4)); },  // back into the dead zone
      [](Input& in) { in.moveTouch(1, kCentre + glm::vec2(-120, 0)); },
      [](Input& in) { in.endTouch(1); },
      [](Input&) {},
  };
  // The y sign is turned because screen y runs down while the axis runs up: the drag of (-900,
  // 400) becomes about (-0.914, -0.406).
  const glm::vec2 farDir = glm::normalize(glm::vec2(-900, -400));
  // Published in one frame, read by everyone from the next.
  const Want frames[] = {
      {{0, 0}, {0, 0}}, {{0, 0}, {half * 60, 0}}, {{half, 0}, {0, 60}}, {{0, 1}, farDir * 60.0f},
      {farDir, {0, 0}}, {{0, 0}, {-60, 0}},       {{-1, 0}, {0, 0}},    {{0, 0}, {0, 0}},
  };
  // A row's axes belong to the drag of the row before, its knob to its own. The knob follows the
  // value and not the finger: half right puts it at 0.444 × 60 ≈ 26.7, not at 30.
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    world.frame(kFrame);
    EXPECT_NEAR(axes().x, frames[f].axes.x, 1e-4f) << "frame " << f;
    EXPECT_NEAR(axes().y, frames[f].axes.y, 1e-4f) << "frame " << f;
    EXPECT_NEAR(knob->anchoredPosition.x, frames[f].knob.x, 1e-3f) << "frame " << f;
    EXPECT_NEAR(knob->anchoredPosition.y, frames[f].knob.y, 1e-3f) << "frame " << f;
  }
  // Exactly zero, without a tolerance, so that nothing keeps drifting after the release.
  EXPECT_EQ(input->axis("Horizontal"), 0.0f);
  EXPECT_EQ(input->axis("Vertical"), 0.0f);
  EXPECT_FALSE(stick->held());
}

TEST_F(StickScreen, MergesWithTheKeyboard) {
  // No empty step is needed at the end: the key counts in its own frame, and the stick's value was
  // published in the frame before.
  run({[](Input& in) { in.beginTouch(1, kCentre); },
       [](Input& in) { in.moveTouch(1, kCentre + glm::vec2(-120, 0)); },
       [](Input& in) { in.setKey(Key::D, true); }});
  EXPECT_EQ(axes(), glm::vec2(0, 0)) << "full left and the D key cancel";
  run({[](Input& in) { in.setKey(Key::W, true); }});
  EXPECT_EQ(axes(), glm::vec2(0, 1));
  // The finger still holds full left, so without D its -1 shows again. Stick and keys together are
  // not held to the circle.
  run({[](Input& in) { in.setKey(Key::D, false); }});
  EXPECT_EQ(axes(), glm::vec2(-1, 1));
}

TEST_F(StickScreen, OnlyAFingerThatLandsOnTheStickSteersIt) {
  // Created after the stick under the same parent, which puts it on top where the two overlap.
  GameObject& cover = world.createObject("pause button", canvas);
  place(cover, {60, 60}, {40, 40});  // screen x 120..200, y 1240..1320, over the stick's lower left
  cover.addComponent<Image>();

  run({
      [](Input& in) {
        in.beginTouch(1, {1000, 700});
      },                                                                // lands elsewhere
      [](Input& in) { in.moveTouch(1, kCentre + glm::vec2(100, 0)); },  // and slides onto the stick
  });
  EXPECT_FALSE(stick->held());
  // The point (150, 1300) lies inside both the cover and the stick, whose square spans x 120..360
  // and y 1080..1320.
  run({[](Input& in) { in.beginTouch(2, {150, 1300}); }, [](Input&) {}});
  EXPECT_FALSE(stick->held()) << "the widget above the stick keeps the finger";
  EXPECT_EQ(axes(), glm::vec2(0, 0));

  // Lands to the right of the cover. The drag is measured from the stick's centre, not from where
  // the finger landed: 200 pixels down is past the range of 120 and gives -1, while the 100 moved
  // since landing would not.
  run({
      [](Input& in) { in.beginTouch(3, kCentre + glm::vec2(0, 100)); },
      [](Input& in) {
        in.moveTouch(3, kCentre + glm::vec2(0, 200));
        in.beginTouch(4, kCentre + glm::vec2(100, 0));  // a second finger on the stick
      },
      [](Input&) {},
  });
  EXPECT_NEAR(axes().y, -1.0f, 1e-5f) << "the first finger keeps the stick";
  EXPECT_NEAR(axes().x, 0.0f, 1e-5f);
  // Finger 4 is still down on the stick, so the zero also shows that it does not take over.
  run({[](Input& in) { in.cancelTouch(3); }, [](Input&) {}});
  EXPECT_EQ(axes(), glm::vec2(0, 0)) << "a cancelled touch lets go";
}

TEST_F(StickScreen, DisablingTheStickLetsGoAndPutsTheKnobBack) {
  run({[](Input& in) { in.beginTouch(1, kCentre); },
       [](Input& in) { in.moveTouch(1, kCentre + glm::vec2(240, 0)); }, [](Input&) {}});
  ASSERT_EQ(input->axis("Horizontal"), 1.0f);
  ASSERT_NE(knob->anchoredPosition, glm::vec2(0, 0));
  // Called between frames, so the checks that follow see what the disabling itself did.
  stickObject->setActive(false);
  EXPECT_EQ(input->axis("Horizontal"), 0.0f) << "at once, not a frame later";
  EXPECT_EQ(knob->anchoredPosition, glm::vec2(0, 0));
  run({[](Input&) {}});
  EXPECT_EQ(input->axis("Horizontal"), 0.0f);

  // Finger 1 was not lifted in the meantime; steering again takes a new touch.
  stickObject->setActive(true);
  run({[](Input&) {}, [](Input&) {}});
  EXPECT_FALSE(stick->held()) << "the finger that was down before does not steer again";
  EXPECT_EQ(axes(), glm::vec2(0, 0));
}

}  // namespace
