#pragma once

#include <glm/glm.hpp>
#include <string>
#include <utility>

namespace engine {

/// One call a device made on the input system while it was polled: what a saved match keeps of
/// a player's keys, sticks and fingers, and feeds again on the same tick when it is played back.
struct InputEvent {
  enum class Kind {
    Key,
    GamepadAxis,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchEndInPlace,
    TouchCancel,
    ReleaseAll
  };
  Kind kind = Kind::Key;
  /// the key's number (Key), or the touch id
  int code = 0;
  /// Key: went down (true) or up
  bool down = false;
  /// GamepadAxis: the axis's name
  std::string axis;
  /// GamepadAxis: the raw value, before the dead zone
  float value = 0.0f;
  /// touches: pixels of the drawable
  glm::vec2 position{0.0f};

  static InputEvent of(Kind kind, int code = 0, glm::vec2 position = {}, bool down = false,
                       std::string axis = {}, float value = 0.0f) {
    InputEvent e;
    e.kind = kind;
    e.code = code;
    e.down = down;
    e.axis = std::move(axis);
    e.value = value;
    e.position = position;
    return e;
  }

  bool operator==(const InputEvent&) const = default;
};

}  // namespace engine
