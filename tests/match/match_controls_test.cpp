#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/world.hpp"
#include "match/joystick_script.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct DeadZoneCase {
  const char* name;
  glm::vec2 position;
  glm::vec2 deadZone;
  bool normalize;
  glm::vec2 want;
};

TEST(JoystickScript, DeadZoneAndRescale) {
  const DeadZoneCase cases[] = {
      {"no dead zone keeps the value", {0.4f, -0.7f}, {0.0f, 0.0f}, false, {0.4f, -0.7f}},
      {"inside the dead zone reads zero", {0.1f, -0.15f}, {0.2f, 0.2f}, false, {0.0f, 0.0f}},
      {"past the dead zone unscaled", {0.5f, -0.5f}, {0.2f, 0.2f}, false, {0.5f, -0.5f}},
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
    stick.position = c.position;
    world.frame(kFrame);
    EXPECT_NEAR(stick.position.x, c.want.x, 1e-5f);
    EXPECT_NEAR(stick.position.y, c.want.y, 1e-5f);
  }
}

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
