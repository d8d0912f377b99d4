#pragma once

#include <glm/glm.hpp>

#include "match/line_volume.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

/// The volume along one goal line ("Corner_Oponent" at the visitors' end). A ball crossing it in
/// open play hands the referee a corner or goal kick, and so does one found beyond it once open
/// play runs or one that a restart's kick sent over it (LineWatch); a player without the ball
/// crossing it is sent home and is unselectable for half a second.
class Corner_Script : public LineVolume {
 public:
  engine::Transform* downPosition = nullptr;
  engine::Transform* upPosition = nullptr;
  /// the penalty area in front of this goal line (carries a box volume)
  engine::GameObject* area = nullptr;
  /// goal-kick spot; its rotation is the kicking goalkeeper's facing
  engine::Transform* point_goalkick = nullptr;
  engine::GameObject* goalKeeper = nullptr;

  template <class Type>
  static void bind(Type& type) {
    type.field("downPosition", &Corner_Script::downPosition)
        .field("upPosition", &Corner_Script::upPosition)
        .field("area", &Corner_Script::area)
        .field("point_goalkick", &Corner_Script::point_goalkick)
        .field("goalKeeper", &Corner_Script::goalKeeper)
        .field("sphere", &Corner_Script::sphere);
  }

 protected:
  /// A corner or a goal kick (the referee tells which from the last touch), from the nearer
  /// corner spot.
  void ballOut(glm::vec3 ball) override;
};
