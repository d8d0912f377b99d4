#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

/// The keyboard keys the game listens to. Escape is the back key.
enum class Key {
  Space,
  LeftControl,
  Escape,
  Return,
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  P,
  F11,
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::F11) + 1;

/// The keys' names, in the order of the enum.
inline constexpr std::array<std::string_view, kKeyCount> kKeyNames{
    "Space", "LeftControl", "Escape", "Return", "Up", "Down", "Left",
    "Right", "W",           "A",      "S",      "D",  "P",    "F11"};

inline std::string_view toString(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

}  // namespace engine
