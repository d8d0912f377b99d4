#pragma once

#include <glm/glm.hpp>

namespace engine {

/// Phase of a pointer in one frame, as touch devices report it.
enum class PointerPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

/// One pointer (a finger) as the input module hands it to the UI system each frame.
struct PointerSample {
  int pointerId = 0;
  /// screen pixels, y down from the top-left corner
  glm::vec2 position{0.0f};
  PointerPhase phase = PointerPhase::Began;
};

}  // namespace engine
