/*
 * Decides whether two world-space volumes touch, with a test chosen by their kinds. Two boxes are
 * tried for a separating axis, a box and a capsule by searching the capsule's segment for the
 * point nearest the box, and a sphere against a sphere or capsule by its closest point on the
 * segment. The capsule tests compare squared distances, which spares the square roots.
 */
#include "engine/physics/trigger_overlap.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Box = OverlapShape;
using Capsule = OverlapShape;

// Squared distance from a point in the box's own frame to the box (0 inside).
float distance2(const Box& box, glm::vec3 local) {
  float d2 = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float outside = std::fabs(local[i]) - box.half[i];
    if (outside > 0.0f) d2 += outside * outside;
  }
  return d2;
}

bool boxTouchesCapsule(const Box& box, const Capsule& c) {
  const float r2 = c.radius * c.radius;
  // The box's axes are unit length and at right angles, so the transpose is the inverse and the
  // box becomes axis-aligned at the origin.
  const glm::mat3 toBox = glm::transpose(box.axes);
  const glm::vec3 from = toBox * (c.from - box.center);
  const glm::vec3 to = toBox * (c.to - box.center);
  // The search below samples only inside the segment, so the ends need their own test. For a
  // sphere they are the whole answer.
  if (distance2(box, from) <= r2 || distance2(box, to) <= r2) return true;
  if (c.from == c.to) return false;
  // The distance to a convex body along a segment is convex: a golden-section search finds its
  // least value, to well under a micrometre along a player-sized capsule.
  constexpr float kGolden = 0.6180339887f;
  float lo = 0;
  float hi = 1;
  const glm::vec3 along = to - from;
  const auto at = [&](float t) { return distance2(box, from + along * t); };
  float x1 = hi - kGolden * (hi - lo);
  float x2 = lo + kGolden * (hi - lo);
  float f1 = at(x1);
  float f2 = at(x2);
  // The first samples sit at t = 0.382 and 0.618. Each round drops the part beyond the worse
  // sample, keeps 0.618 of the interval and reuses the other sample, so it costs one new distance.
  // After 32 rounds about 2e-7 of the segment is left.
  for (int i = 0; i < 32; ++i) {
    if (f1 <= r2 || f2 <= r2) return true;
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = at(x2);
    }
  }
  return std::min(f1, f2) <= r2;
}

// The separating-axis test of two boxes: the faces of each and the nine edge-edge directions.
bool boxesTouch(const Box& a, const Box& b) {
  constexpr float kParallel = 1e-6f;
  float r[3][3];
  float ar[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // For nearly parallel edges the cross product is close to zero, and rounding alone could
      // then show a gap between boxes that overlap. The small addition tips such cases towards
      // touching.
      ar[i][j] = std::fabs(r[i][j]) + kParallel;
    }
  }
  const glm::vec3 d = b.center - a.center;
  // The offset between the centres in a's frame, which the tests below reuse for every axis.
  const glm::vec3 t(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2]));
  for (int i = 0; i < 3; ++i) {
    const float rb = b.half[0] * ar[i][0] + b.half[1] * ar[i][1] + b.half[2] * ar[i][2];
    if (std::fabs(t[i]) > a.half[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a.half[0] * ar[0][j] + a.half[1] * ar[1][j] + a.half[2] * ar[2][j];
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + b.half[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // The axis is the cross product of a's edge i and b's edge j. It is not normalised, as both
      // sides of the comparison scale with its length.
      const float ra = a.half[i1] * ar[i2][j] + a.half[i2] * ar[i1][j];
      const float rb = b.half[j1] * ar[i][j2] + b.half[j2] * ar[i][j1];
      const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

// Spheres and a sphere against a capsule; two capsules go to Bullet.
std::optional<bool> capsulesTouch(const Capsule& a, const Capsule& b) {
  // If both are spheres, a is the point and b a segment of no length, for which t stays 0.
  const Capsule* point = a.from == a.to ? &a : (b.from == b.to ? &b : nullptr);
  if (point == nullptr) return std::nullopt;
  const Capsule& other = point == &a ? b : a;
  const glm::vec3 seg = other.to - other.from;
  const float len2 = glm::dot(seg, seg);
  // Clamping keeps the nearest point on the segment: for one from x = 0 to 4 and a point at x = 6,
  // 24 / 16 = 1.5 becomes 1.
  const float t =
      len2 > 0.0f ? std::clamp(glm::dot(point->from - other.from, seg) / len2, 0.0f, 1.0f) : 0.0f;
  const float reach = a.radius + b.radius;
  const glm::vec3 gap = point->from - (other.from + seg * t);
  return glm::dot(gap, gap) <= reach * reach;
}

}  // namespace

std::optional<bool> shapesOverlap(const OverlapShape& a, const OverlapShape& b) {
  using Kind = OverlapShape::Kind;
  if (a.kind == Kind::Box && b.kind == Kind::Box) return boxesTouch(a, b);
  if (a.kind == Kind::Box) return boxTouchesCapsule(a, b);
  if (b.kind == Kind::Box) return boxTouchesCapsule(b, a);
  return capsulesTouch(a, b);
}

}  // namespace engine
