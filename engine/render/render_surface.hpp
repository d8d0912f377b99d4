#pragma once

#include <glm/glm.hpp>

namespace engine {

/// Something the renderer draws into with a current GL context: a window, or an offscreen
/// surface in tests.
class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  /// pixels actually drawn, which on a high-density screen exceed the window's size in points
  virtual glm::ivec2 drawableSize() const = 0;
};

}  // namespace engine
