/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into window requests and
 * game input. Opening goes from display checks through SDL start-up and GL attributes to window
 * and context, with a second try without multisampling. Afterwards poll and pumpEvents both drain
 * the queue through handle, which records close and screenshot requests as flags for the owner to
 * read. The GL calls act on whichever context is current, so makeCurrent has to come first if
 * another one was bound.
 */
#include "engine/render/window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

#include "engine/input/input.hpp"

namespace engine {

namespace {

// A variable set to an empty string counts as unset.
bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// Needs a current context. The names are searched for as substrings because drivers add details
// such as versions around them.
bool softwareRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (name == nullptr) return false;
  const std::string renderer = name;
  for (const char* cpu : {"llvmpipe", "softpipe", "SWR", "Software Rasterizer"}) {
    if (renderer.find(cpu) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings) {
  // Without a display server SDL would quietly fall back to a driver that shows nothing; that
  // is only wanted when someone asks for it by name.
  const bool driverAsked = envSet("SDL_VIDEODRIVER");
  if (!driverAsked && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    throw NoDisplayError("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  }
  // Without this SDL would also send made-up mouse events for each touch, and one finger would
  // arrive twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw NoDisplayError(std::string("the video system did not start: ") + SDL_GetError());
  }
  const char* driverName = SDL_GetCurrentVideoDriver();
  const std::string driver = driverName != nullptr ? driverName : "";
  // Reached when a display variable is set but SDL still settled on a driver that shows nothing.
  // No Window exists yet to undo the start-up, so it is undone here by hand.
  if (!driverAsked && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw NoDisplayError("no display (only the '" + driver + "' video driver is available)");
  }
  // From here on the destructor shuts SDL down again, so a later throw needs no clean-up of its
  // own.
  std::unique_ptr<Window> w(new Window());
  w->driver_ = driver;
  w->devices_ = std::make_unique<SdlInputDevice>();

  const bool es = settings.profile == GlProfile::Es30;
  // SDL applies these attributes to windows and contexts created afterwards, so they must precede
  // the loop below.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  if (!es) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  std::string why;
  // With samples at 4 this tries 4, then 0. With 0 or 1 the first try is already plain, and its
  // failure ends the loop instead of repeating it. The sample count is fixed when the window is
  // made, so each try needs a new window as well as a new context.
  for (const int samples : {settings.samples, 0}) {
    const bool multisample = samples > 1;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? samples : 0);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (w->window_ != nullptr) w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ != nullptr && multisample && softwareRenderer()) {
      // A rasteriser on the CPU pays for every sample; the frame rate matters more.
      spdlog::info("window: software rendering, so edges are not smoothed");
      SDL_GL_DeleteContext(w->context_);
      w->context_ = nullptr;
      SDL_DestroyWindow(w->window_);
      w->window_ = nullptr;
      continue;
    }
    if (w->context_ != nullptr) break;
    // Read before the window is destroyed, as later SDL calls may replace the message.
    why = SDL_GetError();
    if (w->window_ != nullptr) SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
    if (!multisample) break;
  }
  if (w->context_ == nullptr) {
    throw std::runtime_error("cannot open a " + std::to_string(settings.width) + "x" +
                             std::to_string(settings.height) + " window with an " +
                             (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + why);
  }
  // The swap interval applies to the current context, so this comes before setVsync.
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->setVsync(settings.vsync);
  return w;
}

// The context goes before its window, and the video system last, since both depend on it.
Window::~Window() {
  devices_.reset();
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::drawableSize() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

// In screen units, not pixels: on a display scaled by two, a 1280x720 window can have a drawable
// of 2560x1440.
glm::ivec2 Window::size() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::position() const {
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  return {x, y};
}

void Window::place(glm::ivec2 position, glm::ivec2 size) {
  SDL_SetWindowSize(window_, size.x, size.y);
  SDL_SetWindowPosition(window_, position.x, position.y);
}

// A failure is only logged. No flag is stored; fullscreen asks SDL, so the next toggle starts from
// the real state.
void Window::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    spdlog::warn("window: cannot switch fullscreen {}: {}", on ? "on" : "off", SDL_GetError());
  }
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// An interval of -1 asks for adaptive sync, and 1 for plain sync if that is refused. When both are
// refused vsync_ ends up false, so it tells what was granted rather than what was asked.
void Window::setVsync(bool on) {
  if (!on) {
    SDL_GL_SetSwapInterval(0);
    vsync_ = false;
    return;
  }
  // Late swaps tear rather than halve the frame rate where the driver allows it.
  vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

// Blocks until the GL has completed every command given so far.
void Window::finishDrawing() { glFinish(); }

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

// Reading clears the request, so several presses between two calls yield one screenshot.
bool Window::takeScreenshotRequest() {
  const bool asked = screenshotRequested_;
  screenshotRequested_ = false;
  return asked;
}

std::string Window::glDescription() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer != nullptr ? renderer : "?") + ", " +
         (version != nullptr ? version : "?");
}

void Window::poll(Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, &input);
}

// Close, F11 and F12 still work here, but input events taken from the queue are dropped and will
// not show up in a later poll.
void Window::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, nullptr);
}

void Window::handle(const SDL_Event& event, Input* input) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      break;
    case SDL_KEYDOWN:
      // Key repeats are ignored, otherwise holding F11 would flip the mode back and forth.
      if (event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_F11)
        setFullscreen(!fullscreen());
      if (event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_F12)
        screenshotRequested_ = true;
      break;
    default:
      break;
  }
  // Keys, pointers, fingers, controllers and focus loss are the input device's.
  if (input != nullptr) devices_->handle(event, *input);
}

}  // namespace engine
