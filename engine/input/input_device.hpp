#pragma once

namespace engine {

class Input;

/// A real device behind the input system (keyboard, mouse, touch screen, gamepad). At the start
/// of every frame the input system asks it to feed what happened since the previous frame.
class InputDevice {
 public:
  virtual ~InputDevice() = default;
  /// Feeds the events since the last poll through Input's setKey, setGamepadAxis and touch calls.
  virtual void poll(Input& input) = 0;
};

}  // namespace engine
