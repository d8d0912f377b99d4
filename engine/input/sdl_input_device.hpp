#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>

#include "engine/input/input_device.hpp"
#include "engine/input/key.hpp"
#include "engine/input/key_bindings.hpp"

union SDL_Event;

namespace engine {

/// Feeds the input system from SDL's event queue: the keyboard, the mouse as touch 0, the
/// fingers of a touch screen as touches 1 and up, and game controllers.
///
/// Keys and buttons give the game keys the input system's bindings say (engine/input/
/// key_bindings.hpp): by default arrows and WASD steer, Space passes, Left Control shoots, P
/// pauses, Escape (and a phone's back key) is the back key, Return as it is, F11 asks the owner
/// for fullscreen; a game controller's A is Space, X is Left Control, Start and Back are Escape,
/// the d-pad the arrows. Its left stick steers ("Horizontal", and "Vertical" up the screen).
/// Every press, bound or not, is also reported as a physical press. A key stays down while the
/// keyboard or any controller holds it; a controller unplugged lets go of what it held, and its
/// stick stops counting. Only the left mouse button touches. Positions are drawable pixels, y
/// down. Losing focus lets go of everything, as the releases will not come.
///
/// One device drains SDL's queue (poll); an owner that drains it itself (a window) passes each
/// event to handle instead. The owner gives it the callbacks below before the first poll.
class SdlInputDevice final : public InputDevice {
 public:
  /// Starts SDL's game-controller support; without it the device still reads everything else
  /// (one warning says so).
  SdlInputDevice();
  ~SdlInputDevice() override;
  SdlInputDevice(const SdlInputDevice&) = delete;
  SdlInputDevice& operator=(const SdlInputDevice&) = delete;

  /// The window's close button or the system asked the game to end.
  std::function<void()> onQuit;
  /// F11 went down.
  std::function<void()> onToggleFullscreen;
  /// pixels; used for an event whose window SDL does not know (no window, tests)
  glm::vec2 fallbackDrawableSize{1280.0f, 720.0f};

  void poll(Input& input) override;
  /// Takes one event; true when it changed the input.
  bool handle(const SDL_Event& event, Input& input);

  /// The game's key for an SDL scancode under `bindings`, if it listens to it.
  static std::optional<Key> keyForScancode(int scancode,
                                           const KeyBindings& bindings = KeyBindings::defaults());
  /// The game's key for an SDL game-controller button under `bindings`, if it has one.
  static std::optional<Key> keyForControllerButton(
      int button, const KeyBindings& bindings = KeyBindings::defaults());

  /// Controllers SDL has handed over (opened ones and ones heard from).
  std::size_t controllerCount() const { return pads_.size(); }

 private:
  struct Pad {
    void* controller = nullptr;
    std::bitset<kKeyCount> held;
    glm::vec2 stick{0.0f};
  };

  void setKeyFrom(std::bitset<kKeyCount>& holder, Key key, bool down, Input& input);
  void refreshKey(Key key, Input& input) const;
  void publishStick(Input& input) const;
  void forgetPad(std::int32_t id, Input& input);
  void letGoOfEverything(Input& input);
  int fingerTouch(std::int64_t finger, bool create);
  glm::vec2 windowPointsToPixels(std::uint32_t windowId, glm::vec2 points) const;
  glm::vec2 drawableOf(std::uint32_t windowId) const;

  bool controllersStarted_ = false;
  std::bitset<kKeyCount> keyboard_;
  std::map<std::int32_t, Pad> pads_;
  bool mouseDown_ = false;
  std::map<std::int64_t, int> fingers_;
};

}  // namespace engine
