#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/world.hpp"
#include "engine/render/overlay_batch.hpp"
#include "engine/render/overlay_screen_canvas.hpp"

namespace engine {

class Font;
class OverlayRenderer;

/// Everything drawn over the 3D picture of a windowed world: what components drew in the
/// immediate-mode overlay (the players' bars), then the widgets over it, so that a menu covers
/// the bars; one font for all text.
///
/// An engine system, installed by the application once the window's GL context is current, so
/// that its GL objects go with the world while the context still lives; it makes its canvas the
/// world's overlay canvas for as long as it lives. Each display frame the owner sets the screen
/// size before the ticks and calls render() after them and before the swap; the camera comes
/// from the canvas's view source (the 3D renderer's view, which is drawn before the overlay
/// passes).
class OverlayLayer : public EngineSystem {
 public:
  /// `font` may be null: then no text is drawn.
  OverlayLayer(World& world, std::unique_ptr<Font> font);
  ~OverlayLayer() override;
  /// Adds the layer to the world, or returns the one already there (keeping its font).
  static OverlayLayer& install(World& world, std::unique_ptr<Font> font);
  static OverlayLayer* of(const World& world);
  OverlayLayer(const OverlayLayer&) = delete;
  OverlayLayer& operator=(const OverlayLayer&) = delete;

  /// pixels of the drawable
  void setScreenSize(glm::ivec2 size);
  void setViewProjection(const glm::mat4& viewProjection) {
    canvas_.setViewProjection(viewProjection);
  }
  OverlayScreenCanvas& canvas() { return canvas_; }
  Font* font() const { return font_.get(); }

  /// Draws the last tick's immediate-mode drawing and then the widgets; the former stands until
  /// the next tick's layout pass, so frames drawn between ticks show it too. Needs
  /// the GL context current; the GL side is made on first use. When it cannot be made on this
  /// GL, one error is logged and nothing is ever drawn over the picture.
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
  bool broken_ = false;
};

}  // namespace engine
