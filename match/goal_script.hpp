#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
class MeshFilter;
}  // namespace engine

class Sphere;
class InGameState_Script;

/// The goal-mouth volume of one goal: counts the goal (once per goal, in any match state) and
/// dents the net around the ball on every physics step while the ball is inside. Only a ball
/// that comes in through the volume's face toward the pitch, between the posts and under the
/// bar, scores: one that gets in from behind, over the top or through a side net does not.
/// Scene references: `goalKeeper`, `ingame`, `red`; `sphere` and the rest vertices are taken at
/// start.
class Goal_Script : public engine::Component {
 public:
  /// scene units; net vertices farther than this from the ball keep their rest position
  static constexpr float kDentReach = 3.0f;

  Sphere* sphere = nullptr;
  /// the goalkeeper who defends this goal
  engine::GameObject* goalKeeper = nullptr;
  InGameState_Script* ingame = nullptr;
  /// the net; its mesh is this goal's own copy
  engine::MeshFilter* red = nullptr;
  std::vector<glm::vec3> arrayOriginalVertices;

  template <class Type>
  static void bind(Type& type) {
    type.field("sphere", &Goal_Script::sphere)
        .field("goalKeeper", &Goal_Script::goalKeeper)
        .field("ingame", &Goal_Script::ingame)
        .field("red", &Goal_Script::red)
        .field("arrayOriginalVertices", &Goal_Script::arrayOriginalVertices);
  }

 protected:
  void onStart() override;
  void onFixedUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;

 private:
  void dentNet(glm::vec3 ball);
  /// Follows the ball (world position) past the volume's pitch-side face.
  void trackBall(glm::vec3 ball);
  /// Whether a ball at this point of the volume's frame touches the face between the posts and
  /// under the bar.
  bool inMouth(glm::vec3 local) const;
  float ballRadius() const;

  /// the goal-mouth volume on this object, and the ball's
  engine::BoxCollider* mouth_ = nullptr;
  engine::Collider* ballVolume_ = nullptr;
  /// the ball's last position, in the volume's frame, wholly in front of the pitch-side face
  std::optional<glm::vec3> lastInFront_;
  bool inFront_ = false;
  /// whether the ball's last passage behind that face was between the posts and under the bar
  bool throughMouth_ = false;
};
