/*
 * Checks how a transform turns, moves and scales, first for a lone object and then under parents,
 * by setting local or world values and reading world values back. Each test builds its own small
 * world and compares vectors through one helper that allows for rounding. The later tests are
 * chains: an expected value holds only after the changes before it, so moving or dropping a step
 * alters the numbers that follow. Angles are in degrees, y points up and an unturned object faces
 * +z.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"

using engine::GameObject;
using engine::World;

namespace {

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// World directions expected once `euler` is set, which holds pitch, yaw and roll as x, y and z.
struct TurnCase {
  glm::vec3 euler;
  glm::vec3 forward;
  glm::vec3 right;
  glm::vec3 up;
};

TEST(Transform, AxesAfterTurnsFollowTheConventions) {
  const TurnCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // a positive yaw turns to the right
      {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // a positive pitch looks down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
  };
  World world;
  GameObject& o = world.createObject("o");
  // One object serves every case, so setting angles must replace the previous turn. If turns added
  // up, the yaw of -90 after the yaw of 90 would face +z again.
  for (const auto& c : cases) {
    o.transform().setEulerAngles(c.euler);
    expectNear(o.transform().forward(), c.forward);
    expectNear(o.transform().right(), c.right);
    expectNear(o.transform().up(), c.up);
  }
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
  // Each pair is the angles set and the angles read back: -90 returns as 270, and 370 as 10.
  const glm::vec3 cases[][2] = {
      {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},       {{0, -90, 0}, {0, 270, 0}},
      {{0, 370, 0}, {0, 10, 0}},    {{45, 135, 200}, {45, 135, 200}},
  };
  World world;
  GameObject& o = world.createObject("o");
  for (const auto& c : cases) {
    o.transform().setEulerAngles(c[0]);
    expectNear(o.transform().eulerAngles(), c[1], 1e-2f);
  }
}

TEST(Transform, LocalFrameDistancesIncludeParentScale) {
  World world;
  GameObject& parent = world.createObject("parent");
  parent.transform().setLocalScale({2, 2, 2});
  parent.transform().setPosition({10, 0, 0});
  GameObject& ball = world.createObject("ball", &parent);
  ball.transform().setLocalPosition({0, 0, 0});
  // A point 4 world units away from the ball is 2 units away in the ball's (scaled) frame.
  const glm::vec3 local = ball.transform().inverseTransformPoint({14, 0, 0});
  EXPECT_NEAR(glm::length(local), 2.0f, 1e-5f);
  expectNear(ball.transform().lossyScale(), {2, 2, 2});
  // The ball sits at its parent's origin, world x 10, so local x 1 lands at 10 + 1 * 2 = 12.
  expectNear(ball.transform().transformPoint({1, 0, 0}), {12, 0, 0});
  // Directions ignore scale, vectors do not.
  expectNear(ball.transform().transformDirection({1, 0, 0}), {1, 0, 0});
  expectNear(ball.transform().transformVector({1, 0, 0}), {2, 0, 0});
}

TEST(Transform, LookAtRotateAroundAndReparenting) {
  World world;
  GameObject& o = world.createObject("o");
  o.transform().setPosition({0, 0, 0});
  o.transform().lookAt(glm::vec3(5, 0, 0));
  expectNear(o.transform().forward(), {1, 0, 0});
  o.transform().lookAt(glm::vec3(0, 0, 0));  // own position: unchanged
  expectNear(o.transform().forward(), {1, 0, 0});

  o.transform().setPosition({1, 0, 0});
  o.transform().setEulerAngles({0, 0, 0});
  // A quarter turn about the vertical carries the point from +x to -z and turns the object with
  // it, so it ends up facing +x.
  o.transform().rotateAround({0, 0, 0}, {0, 1, 0}, 90);
  expectNear(o.transform().position(), {0, 0, -1});
  expectNear(o.transform().forward(), {1, 0, 0});

  // Reset first, because rotate adds to the present rotation: a second quarter turn on top of the
  // one above would face -z.
  o.transform().setEulerAngles({0, 0, 0});
  o.transform().rotate({0, 1, 0}, 90, engine::Space::World);
  expectNear(o.transform().forward(), {1, 0, 0});

  GameObject& p = world.createObject("p");
  p.transform().setPosition({0, 5, 0});
  p.transform().setEulerAngles({0, 90, 0});
  // Reparenting keeps the world pose. The new parent is raised by 5 and turned by 90 degrees, yet
  // position and forward must read as before.
  o.transform().setParent(&p.transform());
  expectNear(o.transform().position(), {0, 0, -1});
  expectNear(o.transform().forward(), {1, 0, 0});
  EXPECT_EQ(p.transform().find("o"), &o.transform());
}

}  // namespace

namespace {

// World values are kept between reads; every change above or here must show in the next read.
TEST(Transform, WorldValuesFollowChangesAnywhereAbove) {
  World world;
  GameObject& root = world.createObject("root");
  GameObject& mid = world.createObject("mid", &root);
  GameObject& leaf = world.createObject("leaf", &mid);
  mid.transform().setLocalPosition({0, 1, 0});
  leaf.transform().setLocalPosition({0, 0, 1});
  // Reading before each change matters, since only a value that has already been read can be stale
  // afterwards.
  expectNear(leaf.transform().position(), {0, 1, 1});

  root.transform().setLocalPosition({5, 0, 0});
  expectNear(leaf.transform().position(), {5, 1, 1});
  root.transform().setLocalEulerAngles({0, 90, 0});
  // The root's yaw turns the leaf's offset (0, 1, 1) into (1, 1, 0), and the root's own (5, 0, 0)
  // is added to that.
  expectNear(leaf.transform().position(), {6, 1, 0});
  expectNear(leaf.transform().forward(), {1, 0, 0});
  mid.transform().setLocalScale({2, 2, 2});
  // Scaling the middle object stretches the leaf's local z of 1 to 2. The root's yaw points that
  // along x, so x goes from 6 to 7.
  expectNear(leaf.transform().position(), {7, 1, 0});
  expectNear(leaf.transform().lossyScale(), {2, 2, 2});
  expectNear(leaf.transform().inverseTransformPoint({7, 1, 0}), {0, 0, 0});

  // Re-parented with its world pose kept, then moved by its new parent.
  GameObject& other = world.createObject("other");
  leaf.transform().setParent(&other.transform());
  expectNear(leaf.transform().position(), {7, 1, 0});
  other.transform().setLocalPosition({0, 10, 0});
  expectNear(leaf.transform().position(), {7, 11, 0});
  root.transform().setLocalPosition({0, 0, 0});
  expectNear(leaf.transform().position(), {7, 11, 0});  // no longer below root
}

}  // namespace
