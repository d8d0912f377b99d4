#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/key.hpp"

namespace engine {

/// What a player can put on a key or a button of their own: the match's three controls and the
/// four directions. Each is fed to the game as the key it always was (`keyOf`), so the game
/// reads Space for a pass whatever key the player chose for it.
enum class PlayerAction { Pass, Shoot, Pause, Up, Down, Left, Right };

inline constexpr std::size_t kPlayerActionCount = static_cast<std::size_t>(PlayerAction::Right) + 1;

/// The actions' names in the store and on the command line, in the order of the enum.
inline constexpr std::array<std::string_view, kPlayerActionCount> kPlayerActionNames{
    "pass", "shoot", "pause", "up", "down", "left", "right"};

inline std::string_view toString(PlayerAction action) {
  return kPlayerActionNames[static_cast<std::size_t>(action)];
}
std::optional<PlayerAction> actionNamed(std::string_view name);

/// The game key an action is fed as.
Key keyOf(PlayerAction action);

enum class BindDevice { Keyboard, Gamepad };

/// One control of a device: a keyboard key by its scancode, or a game controller's button, in
/// the numbering of the device layer (SDL's scancodes and controller buttons).
struct PhysicalKey {
  BindDevice device = BindDevice::Keyboard;
  int code = 0;
  bool operator==(const PhysicalKey&) const = default;
};

/// Which key or button each action is on, one of each per action, and the fixed keys that no
/// binding moves: Escape (and a phone's back key, a controller's Back) is always the back key,
/// Return always presses in menus, W A S D always steer beside the direction keys, F11 and F12
/// belong to the window, and a controller's Guide button to the system. Those are reserved: an
/// action cannot be put on them, except the pause on the back key (where it starts: the back
/// key pauses a match). The pause is also the back key wherever it is put. No two actions of a
/// device share a key.
class KeyBindings {
 public:
  /// Space passes, Left Control shoots, Escape pauses, the arrows steer; on a controller A, X,
  /// Start and the d-pad.
  static KeyBindings defaults();

  PhysicalKey key(PlayerAction action) const;
  PhysicalKey button(PlayerAction action) const;
  PhysicalKey control(PlayerAction action, BindDevice device) const {
    return device == BindDevice::Keyboard ? key(action) : button(action);
  }

  enum class Outcome {
    /// the action now sits on the control
    Bound,
    /// it already did
    Unchanged,
    /// another action holds the control; nothing changed
    Taken,
    /// the control is fixed (see above) or not one the game can name; nothing changed
    Reserved,
  };
  struct Change {
    Outcome outcome = Outcome::Bound;
    /// who holds the control, when `Taken`
    PlayerAction holder = PlayerAction::Pass;
  };
  /// Puts `action` on `control` (a keyboard key binds the keyboard side, a button the
  /// controller side).
  Change bind(PlayerAction action, PhysicalKey control);

  /// Whether `action` may go on `control` at all (a control the game can name and does not keep
  /// for itself), whoever holds it now.
  static bool allows(PlayerAction action, PhysicalKey control);
  /// Puts `action` on `control` without asking: for a caller that checked `allows` and that no
  /// two actions of a device end up on one control (the settings as stored).
  void setControl(PlayerAction action, PhysicalKey control);

  /// The game key a control gives: the action bound to it, else its fixed meaning, else none.
  std::optional<Key> keyFor(PhysicalKey control) const;
  /// The action bound to a control, if any.
  std::optional<PlayerAction> actionOn(PhysicalKey control) const;

  /// Whether no action may be put on the control.
  static bool reserved(PhysicalKey control);
  /// The control's name as shown and stored ("Space", "Left Ctrl", "A", "D-pad up"); empty for
  /// a code the game cannot name.
  static std::string name(PhysicalKey control);
  /// The control a stored or typed name stands for; none for an unknown name.
  static std::optional<PhysicalKey> parse(BindDevice device, std::string_view name);

  bool operator==(const KeyBindings&) const = default;

 private:
  std::array<int, kPlayerActionCount> keys_{};
  std::array<int, kPlayerActionCount> buttons_{};
};

}  // namespace engine
