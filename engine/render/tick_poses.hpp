#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class Transform;
class World;

/// The poses of every object after the last two ticks, for drawing between them: a display
/// frame that falls a third of the way from one tick to the next shows each object a third of
/// the way from where the earlier tick left it to where the later one did (positions and scales
/// straight, rotations along the shorter arc). An object that only the later tick knows, or that
/// jumped further than kJump in one tick (a kick-off's reset), is drawn where it stands.
///
/// The blend changes the local values for the picture only (Transform::setLocalPoseForDrawing)
/// and restore() puts them back bit for bit, so the rules never see it. Used by the windowed
/// runner: capture after each tick, blend and restore around each draw.
class TickPoses {
 public:
  /// scene units; a move longer than this in one tick is a jump, not a motion
  static constexpr float kJump = 3.0f;

  /// After a tick: the poses it left become the latest, the ones before them the earlier.
  void capture(const World& world);
  /// Forgets both ticks (nothing is blended until two ticks have been captured again).
  void clear();
  /// Puts the objects `t` of the way (0..1) from the earlier tick's poses to the latest ones.
  /// The world must not have run a tick since the last capture.
  void blend(float t);
  /// Puts back the poses that blend changed.
  void restore();

 private:
  struct Pose {
    unsigned long id;
    Transform* transform;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  std::vector<Pose> earlier_;
  std::vector<Pose> latest_;
  std::vector<const Pose*> moved_;
};

}  // namespace engine
