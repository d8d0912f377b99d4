#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/overlay_batch.hpp"
#include "engine/render/overlay_screen_canvas.hpp"

namespace engine {

class Font;
class OverlayRenderer;
class World;

/// Everything drawn over the 3D picture of a windowed world: the widgets, then what components
/// drew in the immediate-mode overlay (the players' bars), with one font for all text.
///
/// Made by the application once the window's GL context is current; it makes its canvas the
/// world's overlay canvas for as long as it lives. Each frame the owner sets the screen size
/// before World::frame, the renderer of the 3D scene sets the camera's view-projection while it
/// draws (frame step 7, before the overlay passes), and the owner calls render() after the frame
/// and before the swap.
class OverlayLayer {
 public:
  /// `font` may be null: then no text is drawn.
  OverlayLayer(World& world, std::unique_ptr<Font> font);
  ~OverlayLayer();
  OverlayLayer(const OverlayLayer&) = delete;
  OverlayLayer& operator=(const OverlayLayer&) = delete;

  /// pixels of the drawable
  void setScreenSize(glm::ivec2 size);
  void setViewProjection(const glm::mat4& viewProjection) { canvas_.setViewProjection(viewProjection); }
  OverlayScreenCanvas& canvas() { return canvas_; }
  Font* font() const { return font_.get(); }

  /// Draws the widgets and the frame's immediate-mode drawing, then forgets the latter. Needs
  /// the GL context current; the renderer is made on first use (std::runtime_error when its
  /// program does not build).
  void render();
  /// The widgets of the last render, for inspection.
  const OverlayBatch& widgetBatch() const { return widgets_; }

 private:
  World* world_;
  std::unique_ptr<Font> font_;
  OverlayScreenCanvas canvas_;
  OverlayBatch widgets_;
  glm::ivec2 screen_{1280, 720};
  std::unique_ptr<OverlayRenderer> renderer_;
};

}  // namespace engine
