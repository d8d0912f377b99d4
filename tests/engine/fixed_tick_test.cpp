/*
 * Checks the two parts that let a fixed-rate simulation run on a display of another rate.
 * TickClock turns frame times into whole ticks due plus a leftover fraction, and TickPoses shows
 * objects at such a fraction between the last two captured ticks. The calls come in the order
 * capture after a tick, blend before a picture, restore after it. Blending must not change a
 * transform's revision, and restoring must bring back the exact local values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/tick_clock.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/tick_poses.hpp"

namespace {

using engine::TickClock;
using engine::TickPoses;
using engine::World;

TEST(TickClock, DisplaysOfEveryRateOweTheTicksTheirTimeHolds) {
  struct Case {
    const char* what;
    double frameSeconds;
    int frames;
    // May be shorter than the run: later frames are checked through totalDue alone.
    std::vector<int> firstDue;  // ticks due after each of the first frames
    int totalDue;
  };
  // At 144 Hz a frame is 60 / 144 ≈ 0.417 of a tick, so the running sums 0.42, 0.83, 1.25, 1.67
  // and 2.08 owe 0, 0, 1, 0, 1.
  const Case cases[] = {
      {"60 Hz, the frame time as the tests give it", 0.016666667, 600, {1, 1, 1, 1}, 600},
      {"30 Hz", 1.0 / 30.0, 300, {2, 2, 2}, 600},
      {"144 Hz", 1.0 / 144.0, 1440, {0, 0, 1, 0, 1}, 600},
      {"37 fps, a loaded machine", 1.0 / 37.0, 370, {1, 2, 1, 2}, 600},
      {"a second's stall counts for a third of a second", 1.0, 3, {20, 20, 20}, 60},
      {"a clock that ran backwards owes nothing", -0.5, 3, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new clock for each case, as the leftover fraction would otherwise carry into the next one.
    TickClock clock(World::kTicksPerSecond);
    int total = 0;
    for (int f = 0; f < c.frames; ++f) {
      const int due = clock.advance(c.frameSeconds);
      if (static_cast<size_t>(f) < c.firstDue.size()) {
        EXPECT_EQ(due, c.firstDue[static_cast<size_t>(f)]) << "frame " << f;
      }
      total += due;
      // The blend stays below 1 because a full tick is handed out as due instead of being left in
      // the fraction.
      EXPECT_GE(clock.blend(), 0.0f);
      EXPECT_LT(clock.blend(), 1.0f);
    }
    EXPECT_EQ(total, c.totalDue);
  }
}

TEST(TickClock, TheBlendIsTheShareOfTheNextTickAlreadyGone) {
  TickClock clock(World::kTicksPerSecond);
  EXPECT_EQ(clock.advance(0.25 / 60.0), 0);
  EXPECT_NEAR(clock.blend(), 0.25f, 1e-5f);
  // The quarter tick left from before plus 1.5 makes 1.75: one tick is due and 0.75 stays.
  EXPECT_EQ(clock.advance(1.5 / 60.0), 1);
  EXPECT_NEAR(clock.blend(), 0.75f, 1e-5f);
}

// Compares bytes, not values, so a rounding difference or a -0.0 in place of 0.0 counts as a
// change, which operator== with its 0.0 == -0.0 would let through.
bool sameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(glm::quat a, glm::quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Two ticks' poses of a ball, a turning player with a child bone, and an object that jumped.
struct TwoTicks : ::testing::Test {
  // Declared first because the references below are initialised from it in declaration order.
  World world;
  engine::GameObject& ball = world.createObject("ball");
  engine::GameObject& player = world.createObject("player");
  engine::GameObject& bone = world.createObject("bone", &player);
  engine::GameObject& reset = world.createObject("reset");
  TickPoses poses;

  TwoTicks() {
    ball.transform().setLocalPosition({0.0f, 0.1f, 0.0f});
    player.transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    bone.transform().setLocalPosition({0.0f, 1.0f, 0.3f});
    reset.transform().setLocalPosition({40.0f, 0.0f, 20.0f});
    poses.capture(world);
    ball.transform().setLocalPosition({0.3f, 0.1f, 0.6f});
    player.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    // This object covers about 45 units in one tick, against about 0.67 for the ball, which is
    // what makes it a jump and not a movement to blend.
    reset.transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    poses.capture(world);
  }
};

TEST_F(TwoTicks, APictureBetweenTicksShowsEachObjectOnItsWayAndTheRulesSeeNothing) {
  const unsigned ballRevision = ball.transform().revision();
  const glm::vec3 ballAt = ball.transform().localPosition();
  const glm::quat playerAt = player.transform().localRotation();

  poses.blend(0.5f);
  EXPECT_NEAR(ball.transform().position().x, 0.15f, 1e-6f);
  EXPECT_NEAR(ball.transform().position().z, 0.3f, 1e-6f);
  EXPECT_NEAR(player.transform().eulerAngles().y, 45.0f, 1e-3f);
  // The bone did not move of its own, but it stands on the turning player.
  const glm::vec3 boneAt = bone.transform().position();
  // The bone's local z of 0.3, turned 45 degrees about y with its parent, gives x = 0.3 × sin 45°
  // ≈ 0.212.
  EXPECT_NEAR(boneAt.x, 0.3f * std::sin(glm::radians(45.0f)), 1e-5f);
  EXPECT_EQ(reset.transform().position(), glm::vec3(0.0f)) << "a jump is shown where it landed";
  EXPECT_EQ(ball.transform().revision(), ballRevision) << "the physics would take it for a move";

  poses.restore();
  EXPECT_TRUE(sameBits(ball.transform().localPosition(), ballAt));
  EXPECT_TRUE(sameBits(player.transform().localRotation(), playerAt));
  EXPECT_NEAR(bone.transform().position().x, 0.3f, 1e-5f);
  EXPECT_EQ(ball.transform().revision(), ballRevision);
}

TEST_F(TwoTicks, ObjectsOnlyTheLastTickKnowsAndPicturesOnATickStandStill) {
  // Created after both earlier captures, so the next one gives it its first pose and there is no
  // older one to blend from.
  engine::GameObject& newcomer = world.createObject("newcomer");
  newcomer.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
  poses.capture(world);  // the ball, the player and the rest stood still this tick
  poses.blend(0.5f);
  EXPECT_EQ(newcomer.transform().position(), glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(ball.transform().position().x, 0.3f, 1e-6f);
  poses.restore();

  ball.transform().setLocalPosition({1.0f, 0.1f, 0.6f});
  // Destroyed between two captures: the blend below has to cope with an object that just the older
  // tick knows.
  world.destroy(player);
  poses.capture(world);
  poses.blend(0.5f);
  EXPECT_NEAR(ball.transform().position().x, 0.65f, 1e-6f);
  poses.restore();
  // A blend of 1 must land on the last tick exactly, hence the comparison without a tolerance.
  poses.blend(1.0f);
  EXPECT_EQ(ball.transform().position(), glm::vec3(1.0f, 0.1f, 0.6f));
  poses.restore();
  poses.clear();
  poses.blend(0.5f);
  EXPECT_EQ(ball.transform().position(), glm::vec3(1.0f, 0.1f, 0.6f)) << "nothing to blend from";
}

}  // namespace
