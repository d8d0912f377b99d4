/*
 * Works out where a banner fits over the current screen. One half walks the UI draw list from the
 * topmost widget down and gathers the pixel rectangles a player can see and would miss if covered;
 * the other slides a box up the left edge until it clears such a list. Neither keeps state between
 * calls, so a caller must gather the rectangles afresh after the layout changes.
 */
#include "monetisation/ad_room.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/on_screen_stick.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_system.hpp"

namespace ad_room {

namespace {

// Rectangles that merely share an edge do not overlap, since the comparisons are strict.
bool overlaps(glm::vec4 a, glm::vec4 b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// The half pixel of slack on each side lets a widget laid out to the same edges as its cover still
// count as covered despite rounding.
bool inside(glm::vec4 inner, glm::vec4 outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
         inner.x + inner.z <= outer.x + outer.z + 0.5f &&
         inner.y + inner.w <= outer.y + outer.w + 0.5f;
}

template <class T>
bool live(const engine::GameObject& o) {
  const T* c = o.getComponent<T>();
  return c != nullptr && c->isActiveAndEnabled();
}

}  // namespace

std::vector<glm::vec4> visibleContent(const engine::World& world, int belowSortOrder) {
  std::vector<glm::vec4> content;
  const engine::UiSystem* ui = engine::UiSystem::of(world);
  if (ui == nullptr) return content;
  const glm::vec2 screen = world.overlayCanvas().screenSize();
  const float halfScreen = 0.5f * screen.x * screen.y;
  // From the top down: what is drawn later hides what lies wholly under it.
  std::vector<glm::vec4> opaque;
  const std::vector<engine::GameObject*> list = ui->drawList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const engine::GameObject& o = **it;
    const engine::Canvas* canvas = o.getComponentInParent<engine::Canvas>();
    if (canvas == nullptr || canvas->sortOrder >= belowSortOrder) continue;
    const glm::vec4 rect = o.getComponent<engine::RectLayout>()->screenRect();
    if (rect.z <= 0.0f || rect.w <= 0.0f) continue;
    bool hidden = false;
    // A widget must lie within one single opaque rectangle to be dropped; two that cover it only
    // together do not hide it.
    for (const glm::vec4& q : opaque) hidden = hidden || inside(rect, q);
    if (hidden) continue;
    const auto* image = o.getComponent<engine::Image>();
    const bool picture = image != nullptr && image->isActiveAndEnabled() &&
                         (image->sprite != nullptr || image->colour.w > 0.05f);
    const auto* text = o.getComponent<engine::Text>();
    const bool label = text != nullptr && text->isActiveAndEnabled() && !text->text.empty();
    const bool control =
        live<engine::Button>(o) || live<engine::Toggle>(o) || live<engine::OnScreenStick>(o);
    if (control || label || (picture && rect.z * rect.w < halfScreen)) content.push_back(rect);
    // Added after the widget's own test, so a picture never hides itself. Large backings get here
    // too: they are no content, yet they hide what lies below them.
    if (picture && image->colour.w >= 0.95f) opaque.push_back(rect);
  }
  return content;
}

float bottomLeftLift(glm::vec2 screen, glm::vec2 size, const std::vector<glm::vec4>& content,
                     float clearance) {
  float bottom = screen.y;  // the box's bottom edge, y down
  // Each hit moves the box above the rectangle it met, which then cannot be hit again while the
  // clearance is not negative, so one pass per rectangle plus a last check is enough, whatever the
  // order of the list.
  for (size_t tries = 0; tries <= content.size(); ++tries) {
    const glm::vec4 box{0.0f, bottom - size.y, size.x, size.y};
    const glm::vec4* hit = nullptr;
    for (const glm::vec4& c : content) {
      if (overlaps(box, c)) {
        hit = &c;
        break;
      }
    }
    if (hit == nullptr) return screen.y - bottom;
    // On a screen 1920 high, a box 250 high that meets a rectangle with its top at 1800 gets its
    // bottom at 1792 with a clearance of 8; if nothing else is in the way the lift is 128.
    bottom = hit->y - clearance;
    if (bottom - size.y < 0.0f) return -1.0f;
  }
  return -1.0f;
}

}  // namespace ad_room
