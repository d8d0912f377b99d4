/*
 * Turns each visible rectangle into four vertices and two triangles, and keeps the draw commands
 * covering the index list in order, without gaps.
 */
#include "engine/render/overlay_batch.hpp"

#include <cmath>

namespace engine {

void OverlayBatch::addQuad(glm::vec4 rect, glm::vec4 uv, glm::vec4 colour,
                           const OverlaySource& source) {
  // NaN fails both tests, so a rectangle from a point behind the camera draws nothing.
  if (!(rect.z > 0.0f) || !(rect.w > 0.0f) || !std::isfinite(rect.x) || !std::isfinite(rect.y) ||
      !std::isfinite(rect.z) || !std::isfinite(rect.w) || !(colour.w > 0.0f)) {
    return;
  }
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const float x0 = rect.x;
  const float y0 = rect.y;
  const float x1 = rect.x + rect.z;
  const float y1 = rect.y + rect.w;
  vertices_.push_back({{x0, y0}, {uv.x, uv.y}, colour});
  vertices_.push_back({{x1, y0}, {uv.z, uv.y}, colour});
  vertices_.push_back({{x1, y1}, {uv.z, uv.w}, colour});
  vertices_.push_back({{x0, y1}, {uv.x, uv.w}, colour});
  const auto first = static_cast<std::uint32_t>(indices_.size());
  // The second quad has base 4 and adds 4, 5, 6 and 4, 6, 7, two triangles sharing a diagonal.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  // Only the last command is compared, since joining an earlier one would change which quad covers
  // which.
  if (commands_.empty() || !(commands_.back().source == source)) {
    commands_.push_back(OverlayCommand{source, first, 0});
  }
  commands_.back().indexCount += 6;
}

void OverlayBatch::clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

}  // namespace engine
