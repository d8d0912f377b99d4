/*
 * Gathers drawing calls as quads in one batch and turns world points into pixels. Drawing is kept
 * only while no pass has begun or the current one is Paint. endFrame empties the batch and unsets
 * the pass.
 */
#include "engine/render/overlay_screen_canvas.hpp"

#include "engine/render/font.hpp"

namespace engine {

glm::vec3 OverlayScreenCanvas::worldToScreen(glm::vec3 world) const {
  const glm::mat4 viewProjection = viewSource_ ? viewSource_() : viewProjection_;
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
  // With a perspective projection w is the distance in front of the eye; an orthographic one
  // keeps w at 1, so depth then comes from z.
  const bool perspective = viewProjection[0][3] != 0.0f || viewProjection[1][3] != 0.0f ||
                           viewProjection[2][3] != 0.0f || viewProjection[3][3] != 1.0f;
  // Keeps the division defined for a point level with the eye; a perspective depth still reports
  // the true w of 0.
  const float w = clip.w != 0.0f ? clip.w : 1e-6f;
  const glm::vec2 ndc{clip.x / w, clip.y / w};
  const float depth = perspective ? clip.w : clip.z;
  // NDC y points up, pixels down: on a 1280x720 screen, ndc (0.5, 0.5) lands at (960, 180).
  return {(ndc.x * 0.5f + 0.5f) * screenSize_.x, (0.5f - ndc.y * 0.5f) * screenSize_.y, depth};
}

void OverlayScreenCanvas::drawTexture(glm::vec4 rect, const Texture* texture, glm::vec4 tint) {
  if (!keeping()) return;
  batch_.addQuad(rect, {0.0f, 0.0f, 1.0f, 1.0f}, tint, OverlaySource::image(texture));
}

void OverlayScreenCanvas::drawText(glm::vec2 topLeft, const std::string& text, float sizePx,
                                   glm::vec4 colour) {
  if (!keeping() || font_ == nullptr || text.empty()) return;
  for (const GlyphQuad& q : font_->layout(text, sizePx, topLeft)) {
    batch_.addQuad(q.rect, q.texels, colour, OverlaySource::glyphs(*font_));
  }
}

void OverlayScreenCanvas::endFrame() {
  batch_.clear();
  pass_.reset();
}

}  // namespace engine
