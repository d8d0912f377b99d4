#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"

namespace engine {

glm::vec2 Canvas::screenSize() const { return world().overlayCanvas().screenSize(); }

float Canvas::scaleFactor() const {
  const glm::vec2 screen = screenSize();
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
      screen.y <= 0.0f) {
    return 1.0f;
  }
  if (scaleMode == CanvasScaleMode::Expand) {
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  }
  // Blending in log space keeps a screen twice as wide and half as high at scale 1 for 0.5.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

}  // namespace engine
