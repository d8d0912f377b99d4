#include "tests/engine/offscreen_gl.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The software GL driver allocates a little at start-up that it frees only when unloaded; the
// GL library unloads it at exit before the leak check runs, so those blocks would be reported
// with no module to name. Pinned, it stays loaded and what it holds stays reachable.
void pinSoftwareDriver() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string dirs = "/usr/lib/x86_64-linux-gnu/dri:/usr/lib64/dri:/usr/lib/dri";
  if (const char* asked = std::getenv("LIBGL_DRIVERS_PATH")) dirs = std::string(asked) + ":" + dirs;
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    for (const char* name : {"swrast_dri.so", "kms_swrast_dri.so"}) {
      dlopen((dir + "/" + name).c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
    start = end + 1;
  }
}

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizer every GL test needs the pin, also those that make their context another
// way (a window on the offscreen driver), so it is done once when the test program starts.
[[maybe_unused]] const bool kDriverPinned = (pinSoftwareDriver(), true);
#endif

}  // namespace

OffscreenGl::OffscreenGl(bool es) {
  pinSoftwareDriver();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why_ = SDL_GetError();
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  window_ =
      SDL_CreateWindow("offscreen test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    why_ = SDL_GetError();
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    why_ = SDL_GetError();
    return;
  }
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    why_ = "no complete framebuffer";
}

OffscreenGl::~OffscreenGl() {
  if (context_ != nullptr) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_);
    SDL_GL_DeleteContext(context_);
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenGl::clear(glm::vec4 colour) const {
  glClearColor(colour.x, colour.y, colour.z, colour.w);
  glClear(GL_COLOR_BUFFER_BIT);
}

glm::ivec4 OffscreenGl::pixel(int x, int y) const {
  unsigned char p[4] = {0, 0, 0, 0};
  glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}
