#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <string>

/// An offscreen GL context of the given kind (desktop 3.3 core or ES 3.0) drawing into a small
/// framebuffer of its own, or none where the machine cannot make one (then why() says so and
/// the test skips). Uses SDL's offscreen video driver, so no display is needed.
class OffscreenGl {
 public:
  static constexpr int kSize = 64;

  explicit OffscreenGl(bool es);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  bool ready() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  void clear(glm::vec4 colour) const;
  /// The pixel at x, y counted from the top-left corner, as the overlay counts.
  glm::ivec4 pixel(int x, int y) const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint fbo_ = 0;
  GLuint colour_ = 0;
  std::string why_;
};
