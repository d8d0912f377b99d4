#pragma once

#include "engine/core/component.hpp"

class Sphere;
class InGameState_Script;

/// The volume along one touch line. A ball crossing it in open play gives a throw-in at the
/// crossing point; a player without the ball crossing it is sent home.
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
  void onTriggerEnter(engine::Collider& other) override;

 private:
  InGameState_Script* inGame_ = nullptr;
};
