/*
 * Limits the fill fraction to 0..1 and applies it to the layout's rectangle.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_layout.hpp"

namespace engine {

void Image::setFillAmount(float amount) {
  // std::clamp would return NaN unchanged, so it becomes 0 first.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

glm::vec4 Image::visibleScreenRect() const {
  const RectLayout* layout = gameObject().getComponent<RectLayout>();
  if (layout == nullptr) return glm::vec4(0.0f);
  glm::vec4 r = layout->screenRect();
  // Only z scales: 200 at fill 0.25 gives 50.
  if (type == ImageType::Filled) r.z *= fillAmount_;
  return r;
}

}  // namespace engine
