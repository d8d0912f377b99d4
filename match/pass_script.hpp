#pragma once

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
}

/// The on-screen pass control; its events are bound to these operations in the scene.
class Pass_Script : public engine::Component {
 public:
  /// the ball's scene object
  engine::GameObject* sphere = nullptr;

  void PassButton(bool boo);
  void passButtonPress();

  template <class Type>
  static void bind(Type& type) {
    type.field("sphere", &Pass_Script::sphere)
        .method("PassButton", &Pass_Script::PassButton)
        .method("passButtonPress", &Pass_Script::passButtonPress);
  }

 protected:
  void onCreate() override;
};
