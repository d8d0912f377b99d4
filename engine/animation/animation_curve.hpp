#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

/// How a curve finds values between its keys.
enum class Interpolation { Step, Linear, CubicSpline };

/// Keyed values of one part of a bone's transform over clip time (seconds).
///
/// Linear rotations are slerped along the shorter arc; cubic-spline curves hold three values
/// per key (in-tangent, value, out-tangent) as glTF stores them, and cubic rotations are
/// normalised after the Hermite step. Before the first key the curve gives its first value,
/// after the last key its last value.
template <class T>
struct Curve {
  Interpolation interpolation = Interpolation::Linear;
  /// seconds, not decreasing
  std::vector<float> times;
  std::vector<T> values;

  bool empty() const { return times.empty(); }
  T sample(float time) const {
    size_t hint = 0;
    return sample(time, hint);
  }
  /// The same, starting the search for the key at or before `time` at `hint` (the key found
  /// last time: a clip played forward finds it there or at the next), which it updates.
  T sample(float time, size_t& hint) const;
};

using Vec3Curve = Curve<glm::vec3>;
using QuatCurve = Curve<glm::quat>;

extern template struct Curve<glm::vec3>;
extern template struct Curve<glm::quat>;

}  // namespace engine
