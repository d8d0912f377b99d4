#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace {

using engine::Time;

// Counts the physics steps of each frame and notes the times each callback sees.
class StepCounter : public engine::Component {
 public:
  int steps = 0;
  float stepTime = 0.0f;
  float frameTime = -1.0f;

 protected:
  void onFixedUpdate() override {
    ++steps;
    stepTime = world().time().deltaTime();
  }
  void onUpdate() override { frameTime = world().time().deltaTime(); }
};

struct FrameCase {
  const char* name;
  float timeScale;
  std::vector<float> frames;  // unscaled seconds handed to World::frame, one per frame
  std::vector<int> steps;     // physics steps each frame runs
  float lastUnscaled;         // the last frame's unscaledDeltaTime
  float lastScaled;           // the last frame's deltaTime, as its per-frame callbacks see it
  double totalTime;           // scaled seconds after all the frames
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameTimeCap : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTimeCap, CutsLongFramesAndDropsTheStepsBeyondTheCap) {
  const FrameCase& c = GetParam();
  engine::World world;
  auto& counter = world.createObject("counter").addComponent<StepCounter>();
  world.frame(0.0f);  // the start-up frame: the counter starts, nothing is stepped
  ASSERT_EQ(counter.steps, 0);
  world.time().setTimeScale(c.timeScale);

  std::vector<int> steps;
  for (float dt : c.frames) {
    counter.steps = 0;
    world.frame(dt);
    steps.push_back(counter.steps);
  }
  EXPECT_EQ(steps, c.steps);
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime(), c.lastUnscaled);
  EXPECT_FLOAT_EQ(counter.frameTime, c.lastScaled);
  EXPECT_NEAR(world.time().time(), c.totalTime, 1e-5);
  if (counter.steps > 0) {
    EXPECT_FLOAT_EQ(counter.stepTime, world.time().fixedDeltaTime());
  }
}

constexpr float kCap = Time::kMaxFrameTime;

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameTimeCap,
    ::testing::Values(
        // 0.05 s is two steps and 0.01 s left over, which the next 0.01 s makes a third.
        FrameCase{"OrdinaryFramesCarryTheRest", 1.0f, {0.05f, 0.01f}, {2, 1}, 0.01f, 0.01f, 0.06},
        FrameCase{"AStallIsCutToTheCap", 1.0f, {1.0f}, {5}, kCap, kCap, kCap},
        FrameCase{"JustUnderTheCapIsKept", 1.0f, {0.3f}, {5}, 0.3f, 0.3f, 0.3},
        FrameCase{"NegativeTimeIsNoTime", 1.0f, {-1.0f}, {0}, 0.0f, 0.0f, 0.0},
        // After a capped frame the backlog is gone: an empty frame steps nothing and a short
        // one steps once, where a carried backlog would give five more each.
        FrameCase{"StepsBeyondTheCapAreNotMadeUpLater",
                  1.0f,
                  {1.0f, 0.0f, 0.01f},
                  {5, 0, 1},
                  0.01f,
                  0.01f,
                  kCap + 0.01f},
        // The cap applies to the real time, before the time scale; the steps are still capped.
        FrameCase{"AFastTimeScaleIsCappedInSteps", 4.0f, {0.1f}, {5}, 0.1f, 0.4f, 0.4},
        FrameCase{"AStallAtDoubleSpeedCountsTwoCaps", 2.0f, {1.0f}, {5}, kCap, 2 * kCap, 2 * kCap},
        FrameCase{"APausedWorldStepsNothing", 0.0f, {1.0f}, {0}, kCap, 0.0f, 0.0}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
