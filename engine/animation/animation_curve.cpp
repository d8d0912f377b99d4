/*
 * Evaluates a keyed curve at a given time, with one template for vectors and rotations and small
 * overloads for what differs between them. Times outside the keys return the first or last value
 * early, so the search and the blending can rely on a key on either side.
 */
#include "engine/animation/animation_curve.hpp"

#include <algorithm>

namespace engine {

namespace {

glm::vec3 mix(const glm::vec3& a, const glm::vec3& b, float u) { return a + (b - a) * u; }
glm::quat mix(const glm::quat& a, const glm::quat& b, float u) { return glm::slerp(a, b, u); }

glm::vec3 finish(const glm::vec3& v) { return v; }
// A quaternion too short to divide by becomes the identity rotation.
glm::quat finish(const glm::quat& q) {
  const float len = glm::length(q);
  return len > 1e-12f ? q / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

template <class T>
T Curve<T>::sample(float time, size_t& hint) const {
  const bool cubic = interpolation == Interpolation::CubicSpline;
  // A cubic key takes three slots, so the value of key 2 is at index 7, between its tangents at 6
  // and 8.
  auto value = [&](size_t key) -> const T& { return values[cubic ? key * 3 + 1 : key]; };
  if (times.empty()) return T{};
  if (time <= times.front()) return value(0);
  if (time >= times.back()) return value(times.size() - 1);

  // The first key after `time` follows the last key at or before it: the hint or the next key,
  // else a binary search.
  const auto between = [&](size_t k) {
    return k + 1 < times.size() && times[k] <= time && time < times[k + 1];
  };
  if (!between(hint)) {
    if (between(hint + 1)) {
      ++hint;
    } else {
      // With times 0, 1, 2 and time 1.5, upper_bound gives index 2, so the key is 1.
      hint =
          static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) -
          1;
    }
  }
  const size_t k0 = hint;
  const size_t k1 = k0 + 1;
  const float span = times[k1] - times[k0];
  const float u = span > 0.0f ? (time - times[k0]) / span : 0.0f;
  switch (interpolation) {
    case Interpolation::Step:
      return value(k0);
    case Interpolation::Linear:
      return mix(value(k0), value(k1), u);
    case Interpolation::CubicSpline: {
      const T& p0 = values[k0 * 3 + 1];
      // Tangents are per second, so they are scaled by the seconds between the two keys.
      const T m0 = values[k0 * 3 + 2] * span;
      const T& p1 = values[k1 * 3 + 1];
      const T m1 = values[k1 * 3] * span;
      const float u2 = u * u;
      const float u3 = u2 * u;
      const T r = p0 * (2 * u3 - 3 * u2 + 1) + m0 * (u3 - 2 * u2 + u) + p1 * (-2 * u3 + 3 * u2) +
                  m1 * (u3 - u2);
      return finish(r);
    }
  }
  return value(k0);
}

template struct Curve<glm::vec3>;
template struct Curve<glm::quat>;

}  // namespace engine
