/*
 * Computes a widget's rectangle on demand, recursing through its ancestors up to a canvas or the
 * bare screen, with nothing cached. `canvasRect` works in reference pixels with y up; `screenRect`
 * scales and flips that result, and `containsScreenPoint` tests against the flipped one.
 */
#include "engine/ui/rect_layout.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

namespace {

glm::vec4 parentRect(const GameObject& self) {
  for (const GameObject* p = self.parent(); p != nullptr; p = p->parent()) {
    if (const Canvas* c = p->getComponent<Canvas>()) return {0.0f, 0.0f, c->size()};
    if (const RectLayout* r = p->getComponent<RectLayout>()) return r->canvasRect();
  }
  // Without a canvas above, layout is against the bare screen at scale 1.
  return {0.0f, 0.0f, self.world().overlayCanvas().screenSize()};
}

}  // namespace

Canvas* RectLayout::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

glm::vec4 RectLayout::canvasRect() const {
  if (const Canvas* c = gameObject().getComponent<Canvas>()) return {0.0f, 0.0f, c->size()};
  const glm::vec4 parent = parentRect(gameObject());
  const glm::vec2 origin{parent.x, parent.y};
  const glm::vec2 extent{parent.z, parent.w};
  const glm::vec2 lo = origin + anchorMin * extent;
  const glm::vec2 hi = origin + anchorMax * extent;
  const glm::vec2 size = hi - lo + sizeDelta;
  // Along x, a parent 800 wide at 0 with both anchors 0.5, pivot 0.5, position 10 and sizeDelta
  // 100 puts the pivot at 410 and the corner at 360.
  const glm::vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
  const glm::vec2 corner = pivotPoint - size * pivot;
  return {corner, size};
}

glm::vec4 RectLayout::screenRect() const {
  const Canvas* c = canvas();
  const float scale = c != nullptr ? c->scaleFactor() : 1.0f;
  const float screenHeight = world().overlayCanvas().screenSize().y;
  const glm::vec4 r = canvasRect() * scale;
  // The top edge becomes the new y: screen height 1080 with r.y 100 and r.w 50 gives 930.
  return {r.x, screenHeight - (r.y + r.w), r.z, r.w};
}

bool RectLayout::containsScreenPoint(glm::vec2 point) const {
  const glm::vec4 r = screenRect();
  return point.x >= r.x && point.x < r.x + r.z && point.y >= r.y && point.y < r.y + r.w;
}

}  // namespace engine
