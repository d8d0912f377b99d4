#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/overlay.hpp"
#include "engine/render/overlay_batch.hpp"

namespace engine {

class Font;

/// The immediate-mode overlay of a real screen: what components draw in the paint pass is
/// gathered into a batch that the overlay renderer draws over the 3D picture after the frame.
///
/// Components draw in every pass of a tick (layout, paint, one per input event), as they are
/// called; only the paint pass's drawing is kept, so a bar is drawn once however many passes
/// ran. Drawing outside any pass is kept as well. A tick's layout pass starts the picture
/// afresh: until then the last tick's drawing stands, so a display frame drawn between two
/// ticks still shows it. The screen size is written by the owner before
/// the frame; the camera's view-projection is either set or asked, on every projection, from a
/// source (the 3D renderer's last view). Without either, world points project as if they were
/// already clip coordinates.
class OverlayScreenCanvas final : public OverlayCanvas {
 public:
  /// Text is drawn with `font`; null draws no text.
  explicit OverlayScreenCanvas(Font* font = nullptr) : font_(font) {}

  /// pixels
  void setScreenSize(glm::vec2 size) { screenSize_ = size; }
  void setViewProjection(const glm::mat4& viewProjection) {
    viewProjection_ = viewProjection;
    viewSource_ = nullptr;
  }
  void setViewSource(std::function<glm::mat4()> source) { viewSource_ = std::move(source); }
  void setFont(Font* font) { font_ = font; }

  glm::vec2 screenSize() const override { return screenSize_; }
  glm::vec3 worldToScreen(glm::vec3 world) const override;
  void drawTexture(glm::vec4 rect, const Texture* texture, glm::vec4 tint) override;
  void drawText(glm::vec2 topLeft, const std::string& text, float sizePx,
                glm::vec4 colour) override;
  void beginPass(OverlayPassKind kind) override {
    if (kind == OverlayPassKind::Layout) batch_.clear();
    pass_ = kind;
  }

  /// What the last tick's paint pass drew.
  const OverlayBatch& batch() const { return batch_; }
  /// Forgets the drawing; the next tick starts outside any pass.
  void endFrame();

 private:
  bool keeping() const { return !pass_ || *pass_ == OverlayPassKind::Paint; }

  Font* font_;
  glm::vec2 screenSize_{1280.0f, 720.0f};
  glm::mat4 viewProjection_{1.0f};
  std::function<glm::mat4()> viewSource_;
  std::optional<OverlayPassKind> pass_;
  OverlayBatch batch_;
};

}  // namespace engine
