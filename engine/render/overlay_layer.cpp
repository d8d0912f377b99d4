/*
 * Draws two quad batches through one lazily created renderer: the canvas's, which outlives a
 * single render, and the widgets', repainted from the world each time they are drawn.
 */
#include "engine/render/overlay_layer.hpp"

#include <spdlog/spdlog.h>

#include "engine/render/font.hpp"
#include "engine/render/overlay_renderer.hpp"
#include "engine/render/ui_painter.hpp"

namespace engine {

OverlayLayer::OverlayLayer(World& world, std::unique_ptr<Font> font)
    : world_(&world), font_(std::move(font)), canvas_(font_.get()) {
  // The world keeps a raw pointer to this member, so the destructor has to take it back.
  world_->setOverlayCanvas(&canvas_);
}

OverlayLayer& OverlayLayer::install(World& world, std::unique_ptr<Font> font) {
  // On this path the `font` passed in is destroyed on return.
  if (OverlayLayer* existing = world.system<OverlayLayer>()) return *existing;
  return world.addSystem<OverlayLayer>(world, std::move(font));
}

OverlayLayer* OverlayLayer::of(const World& world) { return world.system<OverlayLayer>(); }

OverlayLayer::~OverlayLayer() {
  // A canvas that someone else has set since stays in place.
  if (&world_->overlayCanvas() == &canvas_) world_->setOverlayCanvas(nullptr);
}

void OverlayLayer::setScreenSize(glm::ivec2 size) {
  screen_ = size;
  canvas_.setScreenSize(glm::vec2(size));
}

void OverlayLayer::render() {
  if (!renderer_ && !broken_) {
    try {
      renderer_ = std::make_unique<OverlayRenderer>();
    } catch (const std::exception& e) {
      // Latches the failure, so later frames neither retry the construction nor log again.
      broken_ = true;
      spdlog::error("Overlay: cannot draw on this GL ({}); widgets and bars are not shown",
                    e.what());
    }
  }
  if (broken_) {
    canvas_.endFrame();
    return;
  }
  // Without this, the previous render's quads would pile up under the new ones.
  widgets_.clear();
  paintWidgets(*world_, widgets_, font_.get());
  // The players' bars belong to the pitch: every widget, a menu above all, goes over them.
  renderer_->draw(canvas_.batch(), screen_);
  renderer_->draw(widgets_, screen_);
}

}  // namespace engine
