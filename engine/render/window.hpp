#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/input/input_device.hpp"
#include "engine/input/sdl_input_device.hpp"
#include "engine/render/render_surface.hpp"

struct SDL_Window;
union SDL_Event;

namespace engine {

/// There is no screen to open a window on (no display server, or only a driver that shows
/// nothing although none was asked for).
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The drawing API the window's context speaks.
enum class GlProfile {
  /// desktop OpenGL 3.3 core
  Core33,
  /// OpenGL ES 3.0
  Es30,
};

/// How the window opens. Written by the application's set-up.
struct WindowSettings {
  std::string title = "Nutmeg";
  /// screen coordinates (points); the drawable may hold more pixels on a high-density screen
  int width = 1280;
  /// screen coordinates (points)
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  /// wait for the display's refresh on every swap
  bool vsync = true;
  /// never shown (tests and offscreen runs)
  bool hidden = false;
  /// samples per pixel for smooth edges (the pitch's thin lines); 0 or 1 for none. A display
  /// that cannot do them, or draws on the CPU, gets a window without.
  int samples = 4;
  GlProfile profile = GlProfile::Core33;
};

/// The desktop window with its GL context, and the device that feeds the input system from the
/// window's events (keyboard, mouse as touch 0, touch screens, gamepads, through an
/// SdlInputDevice).
///
/// Only one window exists at a time. The window keeps the context current on the thread that
/// opened it. It handles F11 (fullscreen on and off) and the close button itself; F12 asks for a
/// screenshot, which the owner collects with takeScreenshotRequest. Everything else, losing focus
/// included, goes to the input device. Touch and mouse positions are given in drawable pixels,
/// the space the renderer and the overlay draw in.
class Window final : public RenderSurface, public InputDevice {
 public:
  /// Throws NoDisplayError when there is no display, std::runtime_error when the window or a GL
  /// context of the profile cannot be made (the message says which).
  static std::unique_ptr<Window> open(const WindowSettings& settings);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  glm::ivec2 drawableSize() const override;
  /// screen coordinates (points)
  glm::ivec2 size() const;
  /// screen coordinates (points) of the window's top-left corner
  glm::ivec2 position() const;
  /// Moves and sizes the window (screen coordinates); the window manager may adjust both.
  void place(glm::ivec2 position, glm::ivec2 size);
  void setFullscreen(bool on);
  bool fullscreen() const;
  /// True when the context accepted a swap interval (the display paces the swaps).
  bool vsync() const { return vsync_; }
  void setVsync(bool on);

  /// Feeds the events since the last poll into `input` (the input system calls this at the start
  /// of every frame).
  void poll(Input& input) override;
  /// Handles window events when no input system listens; device events are dropped.
  void pumpEvents();
  void swap();
  /// Waits until everything sent to the GL so far has been drawn (benchmarks time whole frames).
  void finishDrawing();
  /// Makes this window's context the current one again (after another context was used).
  void makeCurrent();

  /// The close button, the window manager or a terminal signal asked the game to end.
  bool closeRequested() const { return closeRequested_; }
  /// True once after F12 went down.
  bool takeScreenshotRequest();

  /// The video driver in use ("x11", "wayland", "offscreen").
  const std::string& videoDriver() const { return driver_; }
  /// The GL implementation's renderer and version strings, for logs and benchmarks.
  std::string glDescription() const;

 private:
  Window() = default;
  void handle(const SDL_Event& event, Input* input);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string driver_;
  bool vsync_ = false;
  bool closeRequested_ = false;
  bool screenshotRequested_ = false;
  std::unique_ptr<SdlInputDevice> devices_;
};

}  // namespace engine
