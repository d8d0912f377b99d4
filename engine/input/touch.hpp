#pragma once

#include <glm/glm.hpp>

namespace engine {

/// One finger on the screen, or the mouse acting as touch 0, as it stands in the current frame.
/// Written by the input system at the start of the frame; read by the on-screen controls.
struct Touch {
  /// Numbered as the platform reports them: began 0 to canceled 4.
  enum class Phase { Began, Moved, Stationary, Ended, Canceled };

  int id = 0;
  /// pixels from the window's top-left corner, y down
  glm::vec2 position{0.0f};
  /// pixels moved since the previous frame
  glm::vec2 delta{0.0f};
  Phase phase = Phase::Began;
};

}  // namespace engine
