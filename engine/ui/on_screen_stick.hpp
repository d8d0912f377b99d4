#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

class Input;
class RectLayout;

/// The on-screen steering stick: a finger that lands on the stick's widget drags its knob, and
/// the drag is published as the axes "Horizontal" and "Vertical" (each −1..1, Vertical up the
/// screen) under the input source "joystick", which the input system adds to the keyboard and
/// the gamepad.
///
/// The stick sits on an object with a RectLayout; the value is the finger's offset from the
/// rectangle's centre over `movementRange`, held to the unit circle. Inside `deadZone` it is 0;
/// past it the length is rescaled so that the edge of the range still gives 1. Lifting or
/// losing the finger (or disabling the stick) gives exactly 0. The first finger that lands on
/// the stick owns it until it is lifted; it may then wander anywhere on the screen. A finger
/// lands on the stick when the UI system hits the stick's object or one of its children, so a
/// widget above the stick keeps the finger. Fields are set with the scene.
class OnScreenStick : public Component {
 public:
  /// the input source the axes are published under
  static constexpr const char* kSource = "joystick";

  /// reference pixels from the centre to full deflection
  float movementRange = 60.0f;
  /// fraction of the range, 0..1, within which the stick reads 0
  float deadZone = 0.1f;
  /// the knob's widget, moved with the finger (optional)
  RectLayout* knob = nullptr;

  /// The value published this frame: x right, y up, length at most 1.
  glm::vec2 value() const { return value_; }
  /// Whether a finger holds the stick.
  bool held() const { return touchId_ >= 0; }

  /// The stick's value for a finger `offset` reference pixels from its centre (x right, y up).
  static glm::vec2 valueFor(glm::vec2 offset, float movementRange, float deadZone);

  template <class Type>
  static void bind(Type& type) {
    type.field("movementRange", &OnScreenStick::movementRange)
        .field("deadZone", &OnScreenStick::deadZone)
        .field("knob", &OnScreenStick::knob);
  }

 protected:
  void onEnable() override;
  void onStart() override;
  void onUpdate() override;
  void onDisable() override;

 private:
  bool lands(glm::vec2 screenPoint) const;
  void follow(glm::vec2 screenPoint);
  void letGo();
  void publish();

  int touchId_ = -1;
  glm::vec2 value_{0.0f};
  glm::vec2 knobRest_{0.0f};
  bool knobRestKnown_ = false;
};

}  // namespace engine
