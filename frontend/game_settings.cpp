/*
 * Moves the player's settings between the preference store and one plain value, checking what
 * comes in. load starts from the defaults and replaces a field only when its row is present and
 * valid, so a bad row costs that setting alone; key bindings fall back a whole device at a time,
 * and the window place as a unit. storeChanges writes back the fields that differ from an earlier
 * value. applyTo lays the settings of one run over the result without touching the store.
 */
#include "frontend/game_settings.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/store/preference_store.hpp"
#include "match/match_settings.hpp"

namespace {

// load and storeChanges must agree on these names. Changing one leaves the player's old row
// unread, and the default takes its place.
constexpr const char* kMatchMinutesKey = "MatchMinutes";
constexpr const char* kDifficultyKey = "Difficulty";
constexpr const char* kMusicVolumeKey = "MusicVolume";
constexpr const char* kEffectsVolumeKey = "EffectsVolume";
constexpr const char* kFullscreenKey = "Fullscreen";
constexpr const char* kVsyncKey = "VSync";
constexpr const char* kFrameCapKey = "FrameRateCap";
constexpr const char* kWindowXKey = "WindowX";
constexpr const char* kWindowYKey = "WindowY";
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";

// "Key.pass", "Pad.pass": where each action's key and button are kept, by name.
std::string bindingKey(engine::PlayerAction action, engine::BindDevice device) {
  return std::string(device == engine::BindDevice::Keyboard ? "Key." : "Pad.") +
         std::string(engine::toString(action));
}

constexpr engine::BindDevice kDevices[] = {engine::BindDevice::Keyboard,
                                           engine::BindDevice::Gamepad};

// What the store holds under `key`, of either type: an integer row reads the same whatever
// absent value is asked for, a string row gives the absent value.
std::optional<engine::PreferenceStore::Value> stored(const engine::PreferenceStore& store,
                                                     const char* key) {
  // An absent row must be ruled out first, since it would look like a string below. getInt is then
  // asked twice with different absent values: a row holding 1 gives 1 and 1, so it is an integer;
  // a row holding "hard" gives 0 and 1, so it is read as a string.
  if (!store.hasKey(key)) return std::nullopt;
  const int a = store.getInt(key, 0);
  if (a == store.getInt(key, 1)) return engine::PreferenceStore::Value{a};
  return engine::PreferenceStore::Value{store.getString(key)};
}

void refuse(const std::string& key, const std::string& found, const std::string& expected) {
  spdlog::warn("Settings: stored {} = {} is refused ({}); the default is used", key, found,
               expected);
}

// An integer setting: absent gives the default quietly; a string or an out-of-range number
// gives the default with a warning.
template <class Valid>
int readInt(const engine::PreferenceStore& store, const char* key, int fallback, Valid valid,
            const char* expected) {
  const std::optional<engine::PreferenceStore::Value> v = stored(store, key);
  if (!v) return fallback;
  if (const int* n = std::get_if<int>(&*v)) {
    if (valid(*n)) return *n;
    refuse(key, std::to_string(*n), expected);
    return fallback;
  }
  refuse(key, "\"" + std::get<std::string>(*v) + "\"", expected);
  return fallback;
}

// Flags are kept as integers: 1 is true, 0 is false, and a stored 2 is refused and gives the
// fallback.
bool readFlag(const engine::PreferenceStore& store, const char* key, bool fallback) {
  return readInt(
             store, key, fallback ? 1 : 0, [](int n) { return n == 0 || n == 1; }, "0 or 1") == 1;
}

// Difficulty is stored as a word, so an integer row is refused just like an unknown word; an
// absent row gives Normal without a warning.
Difficulty readDifficulty(const engine::PreferenceStore& store) {
  const std::optional<engine::PreferenceStore::Value> v = stored(store, kDifficultyKey);
  if (!v) return Difficulty::Normal;
  const std::string* text = std::get_if<std::string>(&*v);
  if (text != nullptr) {
    if (std::optional<Difficulty> d = difficultyNamed(*text)) return *d;
    refuse(kDifficultyKey, "\"" + *text + "\"", "easy, normal or hard");
  } else {
    refuse(kDifficultyKey, std::to_string(std::get<int>(*v)), "easy, normal or hard");
  }
  return Difficulty::Normal;
}

// One device's bindings from the store; a key that names no control, a reserved one or one
// that another action took already sends the whole device back to its defaults, so a player
// never ends up with an action on no key or two actions on one.
void readBindings(const engine::PreferenceStore& store, engine::BindDevice device,
                  engine::KeyBindings& bindings) {
  const engine::KeyBindings defaults = engine::KeyBindings::defaults();
  std::array<engine::PhysicalKey, engine::kPlayerActionCount> wanted{};
  for (std::size_t i = 0; i < engine::kPlayerActionCount; ++i) {
    const auto action = static_cast<engine::PlayerAction>(i);
    const std::string key = bindingKey(action, device);
    // The default fills the slot first, so an action without a stored row still takes part in the
    // duplicate test below.
    wanted[i] = defaults.control(action, device);
    if (!store.hasKey(key)) continue;
    const std::string name = store.getString(key);
    const std::optional<engine::PhysicalKey> control = engine::KeyBindings::parse(device, name);
    if (!control) {
      refuse(key, "\"" + name + "\"", "the name of a key or button");
      // Returning before the last loop leaves this device's bindings as the caller passed them,
      // which in load are the defaults.
      return;
    }
    if (!engine::KeyBindings::allows(action, *control)) {
      refuse(key, "\"" + name + "\"", "a key the game keeps for itself");
      return;
    }
    wanted[i] = *control;
  }
  // Runs only once every slot is filled, so two actions that swapped keys pass. If pass has a row
  // naming shoot's default key and shoot has no row, both slots hold that key and the device is
  // refused. j stays below i, so each pair is compared once.
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (wanted[i] == wanted[j]) {
        refuse(bindingKey(static_cast<engine::PlayerAction>(i), device),
               "\"" + engine::KeyBindings::name(wanted[i]) + "\"",
               "already the key of " +
                   std::string(engine::toString(static_cast<engine::PlayerAction>(j))));
        return;
      }
    }
  }
  // Reached only when the whole set has passed, so stored keys and defaults are never left half
  // mixed by a refusal.
  for (std::size_t i = 0; i < wanted.size(); ++i)
    bindings.setControl(static_cast<engine::PlayerAction>(i), wanted[i]);
}

}  // namespace

bool GameSettings::validFrameCap(int fps) {
  return std::find(std::begin(kFrameCaps), std::end(kFrameCaps), fps) != std::end(kFrameCaps);
}

bool GameSettings::validWindow(const WindowPlace& p) {
  // 1 << 16 is 65536 and the bounds exclude it, so x and y run from -65535 to 65535. Negative
  // positions must pass, because a screen to the left of or above the main one has them. The size
  // limits are inclusive.
  constexpr int kFar = 1 << 16;
  return p.width >= 64 && p.height >= 64 && p.width <= 16384 && p.height <= 16384 && p.x > -kFar &&
         p.x < kFar && p.y > -kFar && p.y < kFar;
}

GameSettings GameSettings::load(const engine::PreferenceStore& store) {
  GameSettings s;
  // s already holds the defaults, so each field serves as its own fallback.
  s.matchMinutes = readInt(store, kMatchMinutesKey, s.matchMinutes, MatchSettings::validMinutes,
                           "2, 4, 6, 8 or 10");
  s.difficulty = readDifficulty(store);
  s.musicVolume =
      readInt(store, kMusicVolumeKey, s.musicVolume, validVolume, "a percentage from 0 to 100");
  s.effectsVolume =
      readInt(store, kEffectsVolumeKey, s.effectsVolume, validVolume, "a percentage from 0 to 100");
  s.fullscreen = readFlag(store, kFullscreenKey, s.fullscreen);
  s.vsync = readFlag(store, kVsyncKey, s.vsync);
  s.frameCap = readInt(store, kFrameCapKey, s.frameCap, validFrameCap,
                       "0 (no cap), 30, 60, 120, 144 or 240");
  // The devices are read apart: a bad controller row leaves the stored keyboard bindings in use.
  for (engine::BindDevice device : kDevices) readBindings(store, device, s.bindings);
  // The width row stands for all four, since storeChanges puts them in the same batch.
  if (store.hasKey(kWindowWidthKey)) {
    const WindowPlace place{store.getInt(kWindowXKey), store.getInt(kWindowYKey),
                            store.getInt(kWindowWidthKey), store.getInt(kWindowHeightKey)};
    if (validWindow(place)) {
      s.window = place;
    } else {
      refuse("window place",
             std::to_string(place.width) + "x" + std::to_string(place.height) + " at " +
                 std::to_string(place.x) + "," + std::to_string(place.y),
             "a size from 64x64 to 16384x16384 near the screens");
    }
  }
  return s;
}

// The comparison is with before, not with the defaults. A setting put back to its default is
// therefore still written over the old row, and an override for one run that is present in both
// values is not written.
void GameSettings::storeChanges(engine::PreferenceStore& store, const GameSettings& before) const {
  std::vector<engine::PreferenceStore::Entry> changed;
  if (matchMinutes != before.matchMinutes) changed.push_back({kMatchMinutesKey, matchMinutes});
  if (difficulty != before.difficulty)
    changed.push_back({kDifficultyKey, std::string(toString(difficulty))});
  if (musicVolume != before.musicVolume) changed.push_back({kMusicVolumeKey, musicVolume});
  if (effectsVolume != before.effectsVolume) changed.push_back({kEffectsVolumeKey, effectsVolume});
  // Written as 1 or 0, the two values readFlag accepts.
  if (fullscreen != before.fullscreen) changed.push_back({kFullscreenKey, fullscreen ? 1 : 0});
  if (vsync != before.vsync) changed.push_back({kVsyncKey, vsync ? 1 : 0});
  if (frameCap != before.frameCap) changed.push_back({kFrameCapKey, frameCap});
  for (engine::BindDevice device : kDevices) {
    for (std::size_t i = 0; i < engine::kPlayerActionCount; ++i) {
      const auto action = static_cast<engine::PlayerAction>(i);
      const engine::PhysicalKey now = bindings.control(action, device);
      if (now != before.bindings.control(action, device))
        changed.push_back({bindingKey(action, device), engine::KeyBindings::name(now)});
    }
  }
  // An unset window writes nothing, so a stored place stays. When one of the four numbers differs,
  // all four are written, so the rows describe one and the same place.
  if (window && window != before.window) {
    changed.push_back({kWindowXKey, window->x});
    changed.push_back({kWindowYKey, window->y});
    changed.push_back({kWindowWidthKey, window->width});
    changed.push_back({kWindowHeightKey, window->height});
  }
  if (!changed.empty()) store.setValues(changed);
}

bool GameSettingsOverrides::applyTo(GameSettings& s, std::string& error) const {
  if (matchMinutes) s.matchMinutes = *matchMinutes;
  if (difficulty) s.difficulty = *difficulty;
  if (musicVolume) s.musicVolume = *musicVolume;
  if (effectsVolume) s.effectsVolume = *effectsVolume;
  if (fullscreen) s.fullscreen = *fullscreen;
  if (vsync) s.vsync = *vsync;
  if (frameCap) s.frameCap = *frameCap;
  for (const std::string& text : bindings) {
    // For "pad.shoot=B" the first '=' is at 9, so the action name starts as "pad.shoot"; the
    // prefix selects the gamepad and is cut off, leaving "shoot", and the text from 10 on is the
    // button, "B".
    const std::size_t eq = text.find('=');
    std::string actionName = text.substr(0, eq == std::string::npos ? text.size() : eq);
    engine::BindDevice device = engine::BindDevice::Keyboard;
    if (actionName.rfind("pad.", 0) == 0) {
      device = engine::BindDevice::Gamepad;
      actionName = actionName.substr(4);
    }
    const std::optional<engine::PlayerAction> action = engine::actionNamed(actionName);
    // Must come before the substr below: without an '=', eq + 1 wraps to 0 and the whole text
    // would be taken for the key name.
    if (eq == std::string::npos || !action) {
      error = "--bind " + text +
              ": expected ACTION=KEY or pad.ACTION=BUTTON, ACTION one of pass, shoot, pause, up, "
              "down, left, right";
      return false;
    }
    const std::string name = text.substr(eq + 1);
    const std::optional<engine::PhysicalKey> control = engine::KeyBindings::parse(device, name);
    if (!control) {
      error = "--bind " + text + ": '" + name + "' names no " +
              (device == engine::BindDevice::Keyboard ? "key (for example Space, J, Left Ctrl)"
                                                      : "button (for example A, B, Start)");
      return false;
    }
    // Each entry is bound on top of the stored keys and the entries before it, so their order
    // matters: a key is taken if another action holds it at that moment. On failure the overrides
    // already applied stay in s.
    const engine::KeyBindings::Change change = s.bindings.bind(*action, *control);
    if (change.outcome == engine::KeyBindings::Outcome::Taken) {
      error = "--bind " + text + ": " + name + " is already the key of " +
              std::string(engine::toString(change.holder));
      return false;
    }
    if (change.outcome == engine::KeyBindings::Outcome::Reserved) {
      error = "--bind " + text + ": the game keeps " + name + " for itself";
      return false;
    }
  }
  return true;
}
