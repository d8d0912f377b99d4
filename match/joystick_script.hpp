#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.hpp"

/// A stick value holder that nothing reads and touches never feed (the on-screen stick that
/// steers is the engine's); it keeps its own dead-zone rule and tap window.
class Joystick_Script : public engine::Component {
 public:
  struct Boundary {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
  };
  static inline const std::string joysticksTag = "joystick";
  static constexpr float tapTimeDelta = 0.3f;

  bool touchPad = true;
  glm::vec2 position{0.0f};
  glm::vec2 deadZone{0.0f};
  bool normalize = false;
  int tapCount = -1;
  int lastFingerId = -1;
  /// seconds
  float tapTimeWindow = 0.0f;
  Boundary guiBoundary;

  bool isFingerDown() const { return lastFingerId != -1; }

  template <class Type>
  static void bind(Type& type) {
    type.field("touchPad", &Joystick_Script::touchPad)
        .field("position", &Joystick_Script::position)
        .field("deadZone", &Joystick_Script::deadZone)
        .field("normalize", &Joystick_Script::normalize)
        .field("tapCount", &Joystick_Script::tapCount)
        .field("lastFingerId", &Joystick_Script::lastFingerId)
        .field("tapTimeWindow", &Joystick_Script::tapTimeWindow)
        .field("guiBoundary", &Joystick_Script::guiBoundary);
  }

 protected:
  void onUpdate() override;
};

/// A jump control without behaviour; no jump exists in the match.
class Jump_Button : public engine::Component {
 public:
  engine::GameObject* player = nullptr;

  template <class Type>
  static void bind(Type& type) {
    type.field("player", &Jump_Button::player);
  }
};

/// An on-screen control component without behaviour.
class CommonOnScreenControl : public engine::Component {};
