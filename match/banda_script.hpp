#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "match/line_watch.hpp"

class Sphere;
class InGameState_Script;

/// The volume along one touch line. A ball crossing it in open play gives a throw-in at the
/// crossing point, and so does one found beyond it once open play runs or one that a restart's
/// kick sent over it (LineWatch); a player without the ball crossing it is sent home.
class Banda_Script : public engine::Component {
 public:
  Sphere* sphere = nullptr;

  /// Scene-file fields and operations, by name (docs/layers.md).
  template <class Type>
  static void bind(Type& type) {
    type.field("sphere", &Banda_Script::sphere);
  }

 protected:
  void onStart() override;
  void onFixedUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;

 private:
  /// Hands the referee the restart for a ball out at `ball`.
  void ballOut(glm::vec3 ball);

  InGameState_Script* inGame_ = nullptr;
  LineWatch watch_;
};
