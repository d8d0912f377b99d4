#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
class MeshFilter;
}  // namespace engine

class Sphere;
class InGameState_Script;

/// The goal-mouth volume of one goal: counts the goal (once per goal, in any match state) and
/// dents the net around the ball on every physics step while the ball is inside.
class Goal_Script : public engine::Component {
 public:
  Sphere* sphere = nullptr;
  /// the goalkeeper who defends this goal
  engine::GameObject* goalKeeper = nullptr;
  InGameState_Script* ingame = nullptr;
  /// the net; its mesh is this goal's own copy
  engine::MeshFilter* red = nullptr;
  std::vector<glm::vec3> arrayOriginalVertices;

 protected:
  void onStart() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
};
