#include "engine/render/window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

#include "engine/input/input.hpp"

namespace engine {

namespace {

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

bool keyOf(SDL_Scancode code, Key& out) {
  switch (code) {
    case SDL_SCANCODE_SPACE:
      out = Key::Space;
      return true;
    case SDL_SCANCODE_LCTRL:
      out = Key::LeftControl;
      return true;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      out = Key::Escape;
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      out = Key::Return;
      return true;
    case SDL_SCANCODE_UP:
      out = Key::Up;
      return true;
    case SDL_SCANCODE_DOWN:
      out = Key::Down;
      return true;
    case SDL_SCANCODE_LEFT:
      out = Key::Left;
      return true;
    case SDL_SCANCODE_RIGHT:
      out = Key::Right;
      return true;
    case SDL_SCANCODE_W:
      out = Key::W;
      return true;
    case SDL_SCANCODE_A:
      out = Key::A;
      return true;
    case SDL_SCANCODE_S:
      out = Key::S;
      return true;
    case SDL_SCANCODE_D:
      out = Key::D;
      return true;
    case SDL_SCANCODE_P:
      out = Key::P;
      return true;
    case SDL_SCANCODE_F11:
      out = Key::F11;
      return true;
    default:
      return false;
  }
}

bool padKeyOf(Uint8 button, Key& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      out = Key::Space;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_X:
      out = Key::LeftControl;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_BACK:
      out = Key::Escape;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = Key::Up;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = Key::Down;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = Key::Left;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = Key::Right;
      return true;
    default:
      return false;
  }
}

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
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw NoDisplayError(std::string("the video system did not start: ") + SDL_GetError());
  }
  const char* driverName = SDL_GetCurrentVideoDriver();
  const std::string driver = driverName != nullptr ? driverName : "";
  if (!driverAsked && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw NoDisplayError("no display (only the '" + driver + "' video driver is available)");
  }
  std::unique_ptr<Window> w(new Window());
  w->driver_ = driver;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    spdlog::warn("window: gamepads are not available: {}", SDL_GetError());
  }

  const bool es = settings.profile == GlProfile::Es30;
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
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->setVsync(settings.vsync);
  return w;
}

Window::~Window() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::drawableSize() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::size() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void Window::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    spdlog::warn("window: cannot switch fullscreen {}: {}", on ? "on" : "off", SDL_GetError());
  }
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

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

void Window::finishDrawing() { glFinish(); }

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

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

glm::vec2 Window::toPixels(float x, float y) const {
  const glm::ivec2 points = size();
  const glm::ivec2 pixels = drawableSize();
  if (points.x <= 0 || points.y <= 0) return {x, y};
  return {x * static_cast<float>(pixels.x) / static_cast<float>(points.x),
          y * static_cast<float>(pixels.y) / static_cast<float>(points.y)};
}

int Window::touchId(std::int64_t finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // Touch 0 is the mouse; fingers count from 1 and keep their number until lifted.
  const int id = nextFinger_++;
  fingers_.emplace(finger, id);
  return id;
}

void Window::poll(Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, &input);
}

void Window::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, nullptr);
}

void Window::handle(const SDL_Event& event, Input* input) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input != nullptr) {
        input->releaseAll();
        mouseDown_ = false;
        fingers_.clear();
      }
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      if (down && event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_F11)
        setFullscreen(!fullscreen());
      if (down && event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_F12)
        screenshotRequested_ = true;
      Key key{};
      if (input != nullptr && event.key.repeat == 0 && keyOf(event.key.keysym.scancode, key))
        input->setKey(key, down);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (input == nullptr || event.button.which == SDL_TOUCH_MOUSEID ||
          event.button.button != SDL_BUTTON_LEFT)
        return;
      const glm::vec2 at =
          toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input->beginTouch(Input::kMouseTouchId, at);
        mouseDown_ = true;
      } else if (mouseDown_) {
        input->endTouch(Input::kMouseTouchId, at);
        mouseDown_ = false;
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (input != nullptr && mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
        input->moveTouch(Input::kMouseTouchId, toPixels(static_cast<float>(event.motion.x),
                                                        static_cast<float>(event.motion.y)));
      }
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (input == nullptr) return;
      const glm::vec2 pixels = glm::vec2(drawableSize());
      const glm::vec2 at(event.tfinger.x * pixels.x, event.tfinger.y * pixels.y);
      const int id = touchId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id < 0) return;
      if (event.type == SDL_FINGERDOWN) {
        input->beginTouch(id, at);
      } else if (event.type == SDL_FINGERMOTION) {
        input->moveTouch(id, at);
      } else {
        input->endTouch(id, at);
        fingers_.erase(event.tfinger.fingerId);
        if (fingers_.empty()) nextFinger_ = 1;
      }
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(event.cdevice.which);
      if (it == pads_.end()) return;
      SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
      pads_.erase(it);
      if (input != nullptr && pads_.empty()) {
        input->setGamepadAxis("Horizontal", 0.0f);
        input->setGamepadAxis("Vertical", 0.0f);
      }
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (input == nullptr) return;
      const float v = static_cast<float>(event.caxis.value) / 32767.0f;
      // The stick reports down as positive; the game's Vertical is up the screen.
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) input->setGamepadAxis("Horizontal", v);
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) input->setGamepadAxis("Vertical", -v);
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Key key{};
      if (input != nullptr && padKeyOf(event.cbutton.button, key)) {
        input->setKey(key, event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace engine
