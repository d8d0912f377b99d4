#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {
class OverlayLayer;
class SdlInputDevice;
class World;
}  // namespace engine

/// What a windowed run adds to the world besides the window and the 3D renderer: sound through
/// SDL_mixer, the SDL input device feeding the input system, the widgets' pointer routing, and
/// the overlay layer with the game's font.
///
/// None of these fails the run: without a sound device the game plays silently after one
/// warning; without the font file labels are not drawn, after one warning. The window's owner
/// builds it once the GL context is current and calls beforeFrame and afterFrame around every
/// World::frame, afterFrame before the swap; the renderer of the 3D scene hands the camera's
/// view-projection to overlay().setViewProjection while it draws.
class DeviceServices {
 public:
  explicit DeviceServices(engine::World& world);
  ~DeviceServices();
  DeviceServices(const DeviceServices&) = delete;
  DeviceServices& operator=(const DeviceServices&) = delete;

  /// The device that drains SDL's queue; a window that drains the queue itself passes its
  /// events to SdlInputDevice::handle instead, and takes the device off the input system.
  engine::SdlInputDevice& input() { return *input_; }
  engine::OverlayLayer& overlay() { return *overlay_; }

  /// The drawable's size in pixels, before the frame (widget layout and touches use it).
  void beforeFrame(glm::ivec2 drawableSize);
  /// Draws the widgets and the overlay passes' drawing over the frame's picture.
  void afterFrame();

 private:
  engine::World* world_;
  std::unique_ptr<engine::SdlInputDevice> input_;
  std::unique_ptr<engine::OverlayLayer> overlay_;
};
