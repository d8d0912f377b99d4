#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input/key_bindings.hpp"
#include "match/difficulty.hpp"

namespace engine {
class PreferenceStore;
}

/// The window's state as the player left it, remembered from one launch to the next.
struct WindowPlace {
  /// screen coordinates (points) of the window's top-left corner
  int x = 0;
  int y = 0;
  /// screen coordinates (points)
  int width = 1280;
  int height = 720;
  bool operator==(const WindowPlace&) const = default;
};

/// Everything the settings screen offers, as one value: the match's length and difficulty, the
/// controls, the two volumes and the display. Defaults are the game as it always played.
///
/// Each setting lives in the preference store under its own key (`kKeys` in the source); a
/// stored value out of its range, of the wrong type, or a binding that names no key or gives a
/// key twice is refused with a warning naming the key and what was found, and the default is
/// used (the stored value is left alone until the player sets another).
struct GameSettings {
  /// the frame-rate caps offered, in frames per second; 0 = no cap
  static constexpr int kFrameCaps[] = {0, 30, 60, 120, 144, 240};

  /// minutes of open play for the clock's 90: 2, 4, 6, 8 or 10
  int matchMinutes = 4;
  Difficulty difficulty = Difficulty::Normal;
  engine::KeyBindings bindings = engine::KeyBindings::defaults();
  /// percent, 0 to 100, on top of the mute switches
  int musicVolume = 100;
  int effectsVolume = 100;
  bool fullscreen = false;
  bool vsync = true;
  /// frames per second at most; 0 = no cap
  int frameCap = 0;
  /// unset until the game has been closed once from a window
  std::optional<WindowPlace> window;

  bool operator==(const GameSettings&) const = default;

  static bool validVolume(int percent) { return percent >= 0 && percent <= 100; }
  static bool validFrameCap(int fps);
  static bool validWindow(const WindowPlace& place);

  /// The settings in the store, with a warning for each refused value.
  static GameSettings load(const engine::PreferenceStore& store);
  /// Writes the settings that differ from `before` in one transaction (nothing when none do).
  void storeChanges(engine::PreferenceStore& store, const GameSettings& before) const;
};

/// Settings given for one run (the command line), over the stored ones; they are not stored.
struct GameSettingsOverrides {
  std::optional<int> matchMinutes;
  std::optional<Difficulty> difficulty;
  std::optional<int> musicVolume;
  std::optional<int> effectsVolume;
  std::optional<bool> fullscreen;
  std::optional<bool> vsync;
  std::optional<int> frameCap;
  /// "pass=J", "pad.shoot=B": an action on a keyboard key, or with "pad." on a controller
  /// button, by the names the settings screen shows
  std::vector<std::string> bindings;

  /// Applies the overrides; false with `error` naming the first one that does not fit (an
  /// unknown action or key, a key another action holds).
  bool applyTo(GameSettings& settings, std::string& error) const;
};
