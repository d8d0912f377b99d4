#include "engine/physics/trigger_overlap.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>

namespace {

using engine::OverlapShape;

// Turned by `yaw` degrees about the vertical, then by `roll` about the forward axis.
glm::mat3 turned(float yaw, float roll) {
  return glm::mat3_cast(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1)));
}

// Half extents 1.
OverlapShape box(glm::vec3 center, float yaw = 0, float roll = 0) {
  OverlapShape s;
  s.kind = OverlapShape::Kind::Box;
  s.center = center;
  s.axes = turned(yaw, roll);
  s.half = glm::vec3(1.0f);
  return s;
}

// Radius 0.5; upright unless turned; `halfStraight` 0 is a ball.
OverlapShape capsule(glm::vec3 center, float halfStraight, float roll = 0) {
  OverlapShape s;
  s.kind = OverlapShape::Kind::Capsule;
  const glm::vec3 h = turned(0, roll) * glm::vec3(0, halfStraight, 0);
  s.center = center;
  s.from = center - h;
  s.to = center + h;
  s.radius = 0.5f;
  return s;
}

OverlapShape ball(glm::vec3 center) { return capsule(center, 0); }
OverlapShape body(glm::vec3 center, float roll = 0) { return capsule(center, 1, roll); }
OverlapShape pole(glm::vec3 center, float roll = 0) { return capsule(center, 3, roll); }

struct OverlapCase {
  std::string name;
  OverlapShape a;
  OverlapShape b;
  std::optional<bool> expected;
};

TEST(TriggerOverlap, AnswersBoxesBallsAndCapsulesAtTheirBorders) {
  const OverlapCase cases[] = {
      {"ball inside the box", box({0, 0, 0}), ball({0.5f, 0, 0}), true},
      {"ball just off a face", box({0, 0, 0}), ball({1.51f, 0, 0}), false},
      {"ball just on a face", box({0, 0, 0}), ball({1.49f, 0, 0}), true},
      // Corners are square, not rounded.
      {"ball near a corner, outside", box({0, 0, 0}), ball({1.4f, 1.4f, 0}), false},
      {"ball at a corner, inside", box({0, 0, 0}), ball({1.3f, 1.3f, 0}), true},
      // Turned 45 degrees, the box's upright edge reaches sqrt(2) along x.
      {"ball at a turned box's edge", box({0, 0, 0}, 45), ball({1.8f, 0, 0}), true},
      {"ball past a turned box's edge", box({0, 0, 0}, 45), ball({1.95f, 0, 0}), false},
      // The body's ends reach 1.5 above and below its centre.
      {"body standing beside the box", box({0, 0, 0}), body({1.6f, 0, 0}), false},
      {"body's side touching the box", box({0, 0, 0}), body({1.45f, 0, 0}), true},
      {"body's end under the box", box({0, 0, 0}), body({0, -2.45f, 0}), true},
      {"body's end below the box", box({0, 0, 0}), body({0, -2.6f, 0}), false},
      // Lying along x over the box, its ends far out: only the middle of its straight part comes
      // near.
      {"pole lying on the box", box({0, 0, 0}), pole({0, 1.45f, 0}, 90), true},
      {"pole lying above the box", box({0, 0, 0}), pole({0, 1.55f, 0}, 90), false},
      {"boxes apart", box({0, 0, 0}), box({2.05f, 0, 0}), false},
      {"boxes face to face", box({0, 0, 0}), box({1.95f, 0, 0}), true},
      {"turned box's edge in a face", box({0, 0, 0}), box({2.3f, 0, 0}, 45), true},
      {"turned box's edge off a face", box({0, 0, 0}), box({2.5f, 0, 0}, 45), false},
      // An upright edge against a level one: only the axis across both edges parts them.
      {"edges crossed", box({0, 0, 0}, 45), box({2.80f, 0, 0}, 0, 45), true},
      {"edges crossed apart", box({0, 0, 0}, 45), box({2.86f, 0, 0}, 0, 45), false},
      {"balls touching", ball({0, 0, 0}), ball({0.99f, 0, 0}), true},
      {"balls apart", ball({0, 0, 0}), ball({1.01f, 0, 0}), false},
      {"ball against the body's side", ball({0.99f, 0.5f, 0}), body({0, 0, 0}), true},
      {"ball beyond the body's end", ball({0, 2.05f, 0}), body({0, 0, 0}), false},
      {"two bodies are left to the narrowphase", body({0, 0, 0}), body({0.5f, 0, 0}), std::nullopt},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(engine::shapesOverlap(c.a, c.b), c.expected) << c.name;
    // The answer does not depend on which shape comes first.
    EXPECT_EQ(engine::shapesOverlap(c.b, c.a), c.expected) << c.name;
  }
}

}  // namespace
