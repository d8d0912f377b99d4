/*
 * Checks the speed and axis of Rotate by stepping a tilted object through running, paused and
 * running time.
 */
#include "presentation/rotate.hpp"

#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace {

TEST(Rotate, TurnsOneHundredDegreesPerScaledSecondAboutTheVerticalOnly) {
  engine::World world;
  engine::GameObject& spinner = world.createObject("Spinner");
  spinner.transform().setEulerAngles(glm::vec3(10.0f, 20.0f, 30.0f));
  spinner.addComponent<Rotate>();

  // Fifty frames of 0.02 s make one second, so yaw goes from 20 to 120 while pitch and roll keep
  // their values.
  for (int i = 0; i < 50; ++i) world.frame(0.02f);
  glm::vec3 e = spinner.transform().eulerAngles();
  EXPECT_NEAR(e.x, 10.0f, 1e-3f);
  EXPECT_NEAR(e.y, 120.0f, 1e-2f);
  EXPECT_NEAR(e.z, 30.0f, 1e-3f);

  world.time().setTimeScale(0.0f);
  for (int i = 0; i < 50; ++i) world.frame(0.02f);
  e = spinner.transform().eulerAngles();
  EXPECT_NEAR(e.y, 120.0f, 1e-2f);

  // Past a full turn the angle comes round again rather than drifting.
  world.time().setTimeScale(1.0f);
  // Three more seconds add 300 degrees: 120 + 300 = 420, which reads as 60.
  for (int i = 0; i < 150; ++i) world.frame(0.02f);
  e = spinner.transform().eulerAngles();
  EXPECT_NEAR(e.x, 10.0f, 1e-3f);
  EXPECT_NEAR(e.y, 60.0f, 1e-2f);
  EXPECT_NEAR(e.z, 30.0f, 1e-3f);
}

}  // namespace
