/*
 * Turns SDL events into calls on the input system, either by draining the queue in poll or one
 * event at a time through handle. Each source keeps its own state here: a key bitset for the
 * keyboard, a bitset and stick per controller, a flag for the mouse and a number per finger. Key
 * and stick changes are stored first, then combined across sources before being published, so one
 * device's release cannot cancel another's hold. Touches go straight through once their position
 * is in drawable pixels. Losing focus or a controller clears the stored state, so later events
 * start from nothing held.
 */
#include "engine/input/sdl_input_device.hpp"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/input/input.hpp"

namespace engine {

namespace {

std::size_t slot(Key key) { return static_cast<std::size_t>(key); }

// A Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, and the clamp
// brings it back to -1.
float stickValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

SdlInputDevice::SdlInputDevice() {
  // SDL returns 0 on success. The flag records it so that the destructor gives back only a start
  // that succeeded, and handle opens controllers only then.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    controllersStarted_ = true;
  } else {
    spdlog::warn("Input: game controllers are not available ({})", SDL_GetError());
  }
}

SdlInputDevice::~SdlInputDevice() {
  // Controllers are closed before their subsystem is shut down. A pad known only from its button
  // or axis events has a null handle and nothing to close.
  for (auto& [id, pad] : pads_) {
    if (pad.controller != nullptr)
      SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
  }
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The device tag keeps scancodes and button numbers apart, as the same integer can occur in both.
std::optional<Key> SdlInputDevice::keyForScancode(int scancode, const KeyBindings& bindings) {
  return bindings.keyFor({BindDevice::Keyboard, scancode});
}

std::optional<Key> SdlInputDevice::keyForControllerButton(int button, const KeyBindings& bindings) {
  return bindings.keyFor({BindDevice::Gamepad, button});
}

void SdlInputDevice::poll(Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, input);
}

// The holder is the bitset of the device the event came from. It must be updated before
// refreshKey, which reads all the holders again.
void SdlInputDevice::setKeyFrom(std::bitset<kKeyCount>& holder, Key key, bool down, Input& input) {
  holder[slot(key)] = down;
  refreshKey(key, input);
}

// Combines the keyboard with every pad. If Space is held on both the keyboard and a pad, releasing
// the pad's button still publishes it as held.
void SdlInputDevice::refreshKey(Key key, Input& input) const {
  bool held = keyboard_[slot(key)];
  for (const auto& [id, pad] : pads_) held = held || pad.held[slot(key)];
  input.setKey(key, held);
}

void SdlInputDevice::publishStick(Input& input) const {
  // With several controllers the one pushed furthest steers, so a resting pad never holds
  // back a moving one.
  glm::vec2 stick{0.0f};
  // One pad's stick is taken whole, never mixed: with (0.3, 0) and (0, -0.8) the result is (0,
  // -0.8). On equal lengths the lowest id wins, and with no pads the axes go to zero.
  for (const auto& [id, pad] : pads_) {
    if (glm::length(pad.stick) > glm::length(stick)) stick = pad.stick;
  }
  input.setGamepadAxis("Horizontal", stick.x);
  input.setGamepadAxis("Vertical", stick.y);
}

void SdlInputDevice::forgetPad(std::int32_t id, Input& input) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  if (it->second.controller != nullptr)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
  // Copied because erasing the entry destroys the bitset. The erase has to come before refreshKey
  // and publishStick, or the departed pad would still count in both.
  const std::bitset<kKeyCount> held = it->second.held;
  pads_.erase(it);
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    if (held[k]) refreshKey(static_cast<Key>(k), input);
  }
  publishStick(input);
}

void SdlInputDevice::letGoOfEverything(Input& input) {
  input.releaseAll();
  // The holders are cleared along with the input system; a bit left here would press its key again
  // at the next refreshKey.
  keyboard_.reset();
  for (auto& [id, pad] : pads_) {
    pad.held.reset();
    pad.stick = glm::vec2(0.0f);
  }
  mouseDown_ = false;
  fingers_.clear();
}

int SdlInputDevice::fingerTouch(std::int64_t finger, bool create) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  // Motion or lift of an unknown finger, such as one forgotten on focus loss, gets -1 and starts
  // no touch.
  if (!create) return -1;
  // Touch 0 is the mouse; a finger takes the lowest free number, so ids stay small and a
  // lifted finger's number is used again.
  int id = Input::kMouseTouchId + 1;
  // With numbers 1 and 3 in use, the search stops at 2.
  while (std::any_of(fingers_.begin(), fingers_.end(),
                     [id](const auto& entry) { return entry.second == id; }))
    ++id;
  fingers_.emplace(finger, id);
  return id;
}

glm::vec2 SdlInputDevice::drawableOf(std::uint32_t windowId) const {
  if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w > 0 && h > 0) return {static_cast<float>(w), static_cast<float>(h)};
  }
  return fallbackDrawableSize;
}

glm::vec2 SdlInputDevice::windowPointsToPixels(std::uint32_t windowId, glm::vec2 points) const {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  if (window == nullptr) return points;
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (w <= 0 || h <= 0) return points;
  const glm::vec2 drawable = drawableOf(windowId);
  // On a high-density screen the drawable holds more pixels than the window has points.
  return points * drawable / glm::vec2(static_cast<float>(w), static_cast<float>(h));
}

bool SdlInputDevice::handle(const SDL_Event& event, Input& input) {
  switch (event.type) {
    case SDL_QUIT:
      if (onQuit) onQuit();
      return false;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        letGoOfEverything(input);
        return true;
      }
      if (event.window.event == SDL_WINDOWEVENT_CLOSE && onQuit) onQuit();
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so holding a key counts as one physical press and toggles
      // fullscreen once.
      if (event.key.repeat != 0) return false;
      const bool down = event.type == SDL_KEYDOWN;
      const int scancode = event.key.keysym.scancode;
      if (down) input.notePhysicalPress({BindDevice::Keyboard, scancode});
      const std::optional<Key> key = keyForScancode(scancode, input.bindings());
      // An unbound press still counts as a change, because it was noted as a physical press; an
      // unbound release does nothing.
      if (!key) return down;
      if (down && *key == Key::F11 && onToggleFullscreen) onToggleFullscreen();
      setKeyFrom(keyboard_, *key, down, input);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // A finger also arrives as a mouse click; the finger events speak for it.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return false;
      const glm::vec2 at = windowPointsToPixels(
          event.button.windowID,
          {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.beginTouch(Input::kMouseTouchId, at);
        mouseDown_ = true;
        return true;
      }
      // A release without a tracked press, for example after focus was lost mid-drag, must not end
      // a touch that is no longer open.
      if (!mouseDown_) return false;
      input.endTouch(Input::kMouseTouchId, at);
      mouseDown_ = false;
      return true;
    }
    case SDL_MOUSEMOTION:
      if (!mouseDown_ || event.motion.which == SDL_TOUCH_MOUSEID) return false;
      input.moveTouch(
          Input::kMouseTouchId,
          windowPointsToPixels(event.motion.windowID, {static_cast<float>(event.motion.x),
                                                       static_cast<float>(event.motion.y)}));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The mouse can be reported as a finger too; it is touch 0 already.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      const int id = fingerTouch(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id < 0) return false;
      // SDL gives finger positions as fractions of the window, so (0.5, 0.25) on a 1280x720
      // drawable is pixel (640, 180).
      const glm::vec2 at =
          glm::vec2(event.tfinger.x, event.tfinger.y) * drawableOf(event.tfinger.windowID);
      if (event.type == SDL_FINGERDOWN) {
        input.beginTouch(id, at);
      } else if (event.type == SDL_FINGERMOTION) {
        input.moveTouch(id, at);
      } else {
        input.endTouch(id, at);
        // Forgotten only after endTouch, which frees the number for the next finger.
        fingers_.erase(event.tfinger.fingerId);
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (!controllersStarted_) return false;
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (controller == nullptr) {
        spdlog::warn("Input: a game controller was plugged in but cannot be opened ({})",
                     SDL_GetError());
        return false;
      }
      // When a controller is added, the event carries a device index, while removal, axis and
      // button events carry the instance id. Pads are keyed by the latter so that those events
      // find them.
      const std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      Pad& pad = pads_[id];
      if (pad.controller != nullptr && pad.controller != controller) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
      }
      pad.controller = controller;
      return false;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pads_.count(event.cdevice.which) == 0) return false;
      forgetPad(event.cdevice.which, input);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      // Creates the pad if it was not known yet. Each event carries one axis, so the other
      // component keeps its last value.
      Pad& pad = pads_[event.caxis.which];
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        pad.stick.x = stickValue(event.caxis.value);
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // The stick reports down as positive; the game's Vertical is up the screen.
        pad.stick.y = -stickValue(event.caxis.value);
      } else {
        return false;
      }
      publishStick(input);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      if (down) input.notePhysicalPress({BindDevice::Gamepad, event.cbutton.button});
      const std::optional<Key> key = keyForControllerButton(event.cbutton.button, input.bindings());
      if (!key) return down;
      setKeyFrom(pads_[event.cbutton.which].held, *key, down, input);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
