#include "engine/render/overlay_layer.hpp"

#include "engine/core/world.hpp"
#include "engine/render/font.hpp"
#include "engine/render/overlay_renderer.hpp"
#include "engine/render/ui_painter.hpp"

namespace engine {

OverlayLayer::OverlayLayer(World& world, std::unique_ptr<Font> font)
    : world_(&world), font_(std::move(font)), canvas_(font_.get()) {
  world_->setOverlayCanvas(&canvas_);
}

OverlayLayer::~OverlayLayer() {
  if (&world_->overlayCanvas() == &canvas_) world_->setOverlayCanvas(nullptr);
}

void OverlayLayer::setScreenSize(glm::ivec2 size) {
  screen_ = size;
  canvas_.setScreenSize(glm::vec2(size));
}

void OverlayLayer::render() {
  if (!renderer_) renderer_ = std::make_unique<OverlayRenderer>();
  widgets_.clear();
  paintWidgets(*world_, widgets_, font_.get());
  renderer_->draw(widgets_, screen_);
  renderer_->draw(canvas_.batch(), screen_);
  canvas_.endFrame();
}

}  // namespace engine
