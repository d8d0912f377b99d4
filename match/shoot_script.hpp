#pragma once

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
}

/// The on-screen shoot control: sets the ball's hold and release flags from pointer events.
class Shoot_Script : public engine::Component {
 public:
  /// the ball's scene object
  engine::GameObject* sphere = nullptr;

  void AddEvents();
  void OnPointerDown();
  void OnPointerUp();
  void OnPointerExit();
  void shootButtonPress();

 protected:
  void onCreate() override;

 private:
  engine::Routine ResetEndedFlag();
};
