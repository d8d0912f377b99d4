#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {
class Transform;
}

/// The match camera (on the referee's object): eases half-way toward its target's offset point
/// every frame while play runs, and jumps behind the corner taker during corners.
class Camera_Script : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  /// world-space offset from the target to the resting point
  glm::vec3 targetOffsetPos{0.0f};

  template <class Type>
  static void bind(Type& type) {
    type.field("target", &Camera_Script::target)
        .field("targetOffsetPos", &Camera_Script::targetOffsetPos);
  }

 protected:
  void onLateUpdate() override;

 private:
  glm::vec3 oldPos{0.0f};
};
