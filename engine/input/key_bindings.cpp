/*
 * Translates the keys and buttons of a device, given as SDL codes, into the game keys that Input
 * understands. A KeyBindings holds two arrays of codes, one per device, indexed by PlayerAction,
 * so a lookup by control is a search and the position found is the action. keyFor tries the fixed
 * meanings, then the bindings, then the loose keys. bind changes a binding after asking allows and
 * actionOn, whereas setControl writes straight away. name and parse convert between codes and the
 * text that is shown and stored.
 */
#include "engine/input/key_bindings.hpp"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

std::size_t slot(PlayerAction action) { return static_cast<std::size_t>(action); }

// A controller's buttons as the settings screen shows and the store keeps them, in SDL's order.
constexpr std::array<std::string_view, SDL_CONTROLLER_BUTTON_MAX> kButtonNames{"A",
                                                                               "B",
                                                                               "X",
                                                                               "Y",
                                                                               "Back",
                                                                               "Guide",
                                                                               "Start",
                                                                               "Left stick",
                                                                               "Right stick",
                                                                               "Left shoulder",
                                                                               "Right shoulder",
                                                                               "D-pad up",
                                                                               "D-pad down",
                                                                               "D-pad left",
                                                                               "D-pad right",
                                                                               "Misc",
                                                                               "Paddle 1",
                                                                               "Paddle 2",
                                                                               "Paddle 3",
                                                                               "Paddle 4",
                                                                               "Touchpad"};

// Keys whose meaning no binding moves, and what they give.
std::optional<Key> fixedKey(int scancode) {
  // Several controls may share one game key, as both Enter keys give Return. W, A, S and D keep
  // game keys of their own, which Input::axis merges with the directions.
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_F11:
      return Key::F11;
    default:
      return std::nullopt;
  }
}

// The Guide button is absent because it gives no game key; reserved adds it separately.
std::optional<Key> fixedButton(int button) {
  if (button == SDL_CONTROLLER_BUTTON_BACK) return Key::Escape;
  return std::nullopt;
}

// Keys the game knows that an action may take over.
std::optional<Key> looseKey(int scancode) {
  // Asked last by keyFor, so P gives Key::P while unbound, but Key::Space once the pass is put on
  // it.
  if (scancode == SDL_SCANCODE_P) return Key::P;
  return std::nullopt;
}

// The back key may carry the pause on top of going back: it is where the pause starts.
bool backKeyFor(PlayerAction action, PhysicalKey control) {
  if (action != PlayerAction::Pause) return false;
  // Compares the meaning rather than the code, so Escape and the phone's back key both qualify. A
  // control without a fixed meaning yields an empty optional, which is unequal to Key::Escape.
  return control.device == BindDevice::Keyboard ? fixedKey(control.code) == Key::Escape
                                                : fixedButton(control.code) == Key::Escape;
}

}  // namespace

// The match is exact, including case: "pass" is found, "Pass" is not.
std::optional<PlayerAction> actionNamed(std::string_view name) {
  for (std::size_t i = 0; i < kPlayerActionCount; ++i) {
    if (kPlayerActionNames[i] == name) return static_cast<PlayerAction>(i);
  }
  return std::nullopt;
}

Key keyOf(PlayerAction action) {
  switch (action) {
    case PlayerAction::Pass:
      return Key::Space;
    case PlayerAction::Shoot:
      return Key::LeftControl;
    // Pause shares the back key's game key, so a control bound to the pause also goes back.
    case PlayerAction::Pause:
      return Key::Escape;
    case PlayerAction::Up:
      return Key::Up;
    case PlayerAction::Down:
      return Key::Down;
    case PlayerAction::Left:
      return Key::Left;
    case PlayerAction::Right:
      return Key::Right;
  }
  // Reached just for a value outside the enum.
  return Key::Space;
}

KeyBindings KeyBindings::defaults() {
  KeyBindings b;
  // Both lists are filled by position and must follow the order of PlayerAction; swapping two
  // entries would swap their actions.
  b.keys_ = {SDL_SCANCODE_SPACE, SDL_SCANCODE_LCTRL, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UP,
             SDL_SCANCODE_DOWN,  SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT};
  b.buttons_ = {SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_X,
                SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_DPAD_UP,
                SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
  return b;
}

PhysicalKey KeyBindings::key(PlayerAction action) const {
  return {BindDevice::Keyboard, keys_[slot(action)]};
}

PhysicalKey KeyBindings::button(PlayerAction action) const {
  return {BindDevice::Gamepad, buttons_[slot(action)]};
}

// The device picks the array, so equal numbers on a keyboard and a controller don't clash. With
// the defaults, Escape is found at index 2, which is Pause.
std::optional<PlayerAction> KeyBindings::actionOn(PhysicalKey control) const {
  const auto& codes = control.device == BindDevice::Keyboard ? keys_ : buttons_;
  const auto it = std::find(codes.begin(), codes.end(), control.code);
  if (it == codes.end()) return std::nullopt;
  return static_cast<PlayerAction>(it - codes.begin());
}

// Escape is refused for the pass but accepted for the pause. F12 is refused for every action,
// since it is reserved without being a back key.
bool KeyBindings::allows(PlayerAction action, PhysicalKey control) {
  return (!reserved(control) || backKeyFor(action, control)) && !name(control).empty();
}

void KeyBindings::setControl(PlayerAction action, PhysicalKey control) {
  auto& codes = control.device == BindDevice::Keyboard ? keys_ : buttons_;
  // Overwriting the slot frees the action's former control on that device and leaves the other
  // device alone.
  codes[slot(action)] = control.code;
}

// The checks run before any write, so a refusal leaves the bindings as they were. With the
// defaults, putting the shot on Space returns Taken with Pass as holder.
KeyBindings::Change KeyBindings::bind(PlayerAction action, PhysicalKey control) {
  if (!allows(action, control)) return {Outcome::Reserved, action};
  if (const std::optional<PlayerAction> holder = actionOn(control)) {
    // Without this case, an action put again on its own control would be reported as taken by
    // itself.
    if (*holder == action) return {Outcome::Unchanged, action};
    return {Outcome::Taken, *holder};
  }
  setControl(action, control);
  return {Outcome::Bound, action};
}

std::optional<Key> KeyBindings::keyFor(PhysicalKey control) const {
  if (control.device == BindDevice::Keyboard) {
    // Fixed meanings win over bindings, so W still steers even if setControl has stored an action
    // on it.
    if (std::optional<Key> fixed = fixedKey(control.code)) return fixed;
    if (std::optional<PlayerAction> action = actionOn(control)) return keyOf(*action);
    return looseKey(control.code);
  }
  if (std::optional<Key> fixed = fixedButton(control.code)) return fixed;
  if (std::optional<PlayerAction> action = actionOn(control)) return keyOf(*action);
  return std::nullopt;
}

// Guide and F12 are named here because they have no game key and so don't appear among the fixed
// meanings.
bool KeyBindings::reserved(PhysicalKey control) {
  if (control.device == BindDevice::Gamepad)
    return fixedButton(control.code).has_value() || control.code == SDL_CONTROLLER_BUTTON_GUIDE;
  return fixedKey(control.code).has_value() || control.code == SDL_SCANCODE_F12;
}

std::string KeyBindings::name(PhysicalKey control) {
  if (control.device == BindDevice::Gamepad) {
    // Checked before the cast, as a negative code would become a huge index.
    if (control.code < 0 || control.code >= static_cast<int>(kButtonNames.size())) return {};
    return std::string(kButtonNames[static_cast<std::size_t>(control.code)]);
  }
  // Codes outside SDL's range are turned away before the cast to its enum.
  if (control.code <= SDL_SCANCODE_UNKNOWN || control.code >= SDL_NUM_SCANCODES) return {};
  const char* text = SDL_GetScancodeName(static_cast<SDL_Scancode>(control.code));
  // SDL returns an empty string for a scancode it has no name for, and allows then refuses that
  // key.
  return text != nullptr ? std::string(text) : std::string();
}

// The reverse of name, for one device at a time: "A" is a letter key on the keyboard and button 0
// on a controller.
std::optional<PhysicalKey> KeyBindings::parse(BindDevice device, std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (device == BindDevice::Gamepad) {
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
      if (kButtonNames[i] == text) return PhysicalKey{device, static_cast<int>(i)};
    }
    return std::nullopt;
  }
  // The text is copied because SDL expects a terminating null, which a string_view does not
  // promise.
  const SDL_Scancode code = SDL_GetScancodeFromName(std::string(text).c_str());
  if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return PhysicalKey{device, static_cast<int>(code)};
}

}  // namespace engine
