#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

/// Where one body (the ball, a player) stood after one tick: its local position and rotation.
struct BodyPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// The poses of a fixed list of bodies after each of the last `capacity` ticks, oldest
/// overwritten first: what a replay shows again without running the match again. Ticks are
/// pushed in increasing order; a gap (ticks not pushed) is kept as a gap.
class PoseRingBuffer {
 public:
  explicit PoseRingBuffer(std::size_t capacityTicks);

  /// Keeps the poses after `tick`. All pushes carry the same number of bodies.
  void push(unsigned long tick, std::span<const BodyPose> poses);
  /// The poses after `tick`, or null when that tick is not (or no longer) kept.
  const std::vector<BodyPose>* at(unsigned long tick) const;
  bool empty() const { return count_ == 0; }
  /// the first and last tick kept; only when not empty
  unsigned long oldest() const { return newest_ + 1 - count_; }
  unsigned long newest() const { return newest_; }
  void clear();

 private:
  struct Slot {
    unsigned long tick = 0;
    bool used = false;
    std::vector<BodyPose> poses;
  };
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  unsigned long newest_ = 0;
};
