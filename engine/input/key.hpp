#pragma once

#include <cstddef>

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

}  // namespace engine
