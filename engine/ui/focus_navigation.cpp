/*
 * Gives the keyboard a focus among the on-screen controls, moves it with the arrow keys, presses
 * the focused control and draws a frame around it. Each beginFrame rebuilds the list of usable
 * controls and drops a focus that is no longer in it before any key is read, then ends by placing
 * the frame. While an on-screen stick can be reached by a pointer, that list stays empty, so the
 * focus and its frame go away and the keys do nothing here. The object pointers kept between
 * frames are cleared through componentDestroyed.
 */
#include "engine/ui/focus_navigation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/on_screen_stick.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

namespace {

// Canvases with a higher sortOrder than this are drawn over the focus frame.
constexpr int kFrameSortOrder = 150;
constexpr float kEdge = 4.0f;  // screen pixels
const glm::vec4 kFrameColour{1.0f, 0.84f, 0.2f, 1.0f};

// Works in screen pixels with y growing downwards. The object must have a RectLayout, as the
// pointer is used unchecked.
glm::vec2 centreOf(const GameObject& o) {
  const glm::vec4 r = o.getComponent<RectLayout>()->screenRect();
  return {r.x + r.z / 2.0f, r.y + r.w / 2.0f};
}

// An active Button decides alone, even when it is not interactable; a Toggle on the same object
// counts only without one. press picks its target in the same order.
bool pressable(const GameObject& o) {
  if (const auto* b = o.getComponent<Button>(); b != nullptr && b->isActiveAndEnabled())
    return b->interactable;
  if (const auto* t = o.getComponent<Toggle>(); t != nullptr && t->isActiveAndEnabled())
    return t->interactable;
  return false;
}

// Whether a pointer at the middle of `o` would reach it: the hit is `o` or lies inside it.
bool reachable(const UiSystem& ui, const GameObject& o) {
  // The hit may be a child, such as an image inside a button, so the walk goes up through its
  // parents.
  for (const GameObject* hit = ui.raycast(centreOf(o)); hit != nullptr; hit = hit->parent()) {
    if (hit == &o) return true;
    if (pressable(*hit)) return false;  // another control is the one pressed there
  }
  return false;
}

bool shown(const GameObject* o) { return o != nullptr && o->activeInHierarchy(); }

void press(GameObject& o) {
  if (auto* b = o.getComponent<Button>(); b != nullptr && b->isActiveAndEnabled()) {
    b->click();
  } else if (auto* t = o.getComponent<Toggle>(); t != nullptr && t->isActiveAndEnabled()) {
    t->click();
  }
}

}  // namespace

FocusNavigation& FocusNavigation::install(World& world) {
  if (FocusNavigation* existing = of(world)) return *existing;
  return world.addSystem<FocusNavigation>(world);
}

// Losing any component of the focused object drops the focus, not just its Button or Toggle. The
// edges are children of the frame, so their pointers are dropped with it and showFrame builds a
// new set.
void FocusNavigation::componentDestroyed(Component& c) {
  if (&c.gameObject() == focused_) focused_ = nullptr;
  if (&c.gameObject() == frame_) {
    frame_ = nullptr;
    edges_.clear();
  }
}

std::vector<GameObject*> FocusNavigation::candidates() const {
  std::vector<GameObject*> out;
  const UiSystem* ui = UiSystem::of(world_);
  if (ui == nullptr) return out;
  for (GameObject* o : ui->drawList()) {
    if (o == frame_ || !pressable(*o)) continue;
    const Canvas* canvas = o->getComponentInParent<Canvas>();
    if (canvas == nullptr || !canvas->navigable) continue;
    if (reachable(*ui, *o)) out.push_back(o);
  }
  return out;
}

// True when a pointer at the middle of an active stick would hit it or something inside it. A
// panel covering the stick makes this false, which gives the keys back to the controls.
bool FocusNavigation::matchInPlay() const {
  const UiSystem* ui = UiSystem::of(world_);
  if (ui == nullptr) return false;
  for (const OnScreenStick* stick : world_.findObjectsOfType<OnScreenStick>()) {
    if (!stick->isActiveAndEnabled()) continue;
    for (const GameObject* hit = ui->raycast(centreOf(stick->gameObject())); hit != nullptr;
         hit = hit->parent()) {
      if (hit == &stick->gameObject()) return true;
    }
  }
  return false;
}

// Takes the list by value because it sorts it; the caller's copy keeps its order.
void FocusNavigation::step(int by, std::vector<GameObject*> among) {
  if (among.empty()) return;
  std::stable_sort(among.begin(), among.end(), [](GameObject* a, GameObject* b) {
    const glm::vec2 p = centreOf(*a);
    const glm::vec2 q = centreOf(*b);
    return std::tie(p.y, p.x) < std::tie(q.y, q.x);
  });
  const auto at = std::find(among.begin(), among.end(), focused_);
  if (at == among.end()) {
    focused_ = among.front();
    return;
  }
  const auto n = static_cast<long>(among.size());
  // Adding n keeps the remainder from going negative: with 5 controls, stepping -1 from index 0
  // gives (0 - 1 + 5) % 5 = 4, the last one.
  const long i = ((at - among.begin()) + by + n) % n;
  focused_ = among[static_cast<size_t>(i)];
}

// Expects a unit direction in screen axes, so up is {0, -1}. With nothing ahead, the focus stays
// where it is.
void FocusNavigation::move(glm::vec2 direction, const std::vector<GameObject*>& among) {
  if (among.empty()) return;
  const bool have = std::find(among.begin(), among.end(), focused_) != among.end();
  if (!have) {
    // The first press lands on the top-left control (reading order: top rows first).
    focused_ = *std::min_element(among.begin(), among.end(), [](GameObject* a, GameObject* b) {
      const glm::vec2 p = centreOf(*a);
      const glm::vec2 q = centreOf(*b);
      return std::tie(p.y, p.x) < std::tie(q.y, q.x);
    });
    return;
  }
  // The nearest control within 45 degrees of the arrow's way; when there is none, the one that
  // is the least off to the side of it.
  const glm::vec2 from = centreOf(*focused_);
  GameObject* inCone = nullptr;
  GameObject* aside = nullptr;
  float coneBest = std::numeric_limits<float>::max();
  float asideBest = std::numeric_limits<float>::max();
  for (GameObject* o : among) {
    if (o == focused_) continue;
    const glm::vec2 d = centreOf(*o) - from;
    const float along = glm::dot(d, direction);
    // Skips controls behind the focused one or level with it, within half a pixel.
    if (along <= 0.5f) continue;
    const float across = std::abs(d.x * direction.y - d.y * direction.x);
    // Across no larger than along is the 45 degree cone. Going right, an offset of (100, 40) is
    // inside it; (30, 60) is not and only competes as a fallback, scoring 30 + 2 * 60 = 150.
    if (across <= along && glm::length(d) < coneBest) {
      coneBest = glm::length(d);
      inCone = o;
    }
    if (along + 2.0f * across < asideBest) {
      asideBest = along + 2.0f * across;
      aside = o;
    }
  }
  if (inCone != nullptr) {
    focused_ = inCone;
  } else if (aside != nullptr) {
    focused_ = aside;
  }
}

void FocusNavigation::beginFrame() {
  const Input* input = world_.system<Input>();
  if (input == nullptr) return;
  const bool play = matchInPlay();
  const std::vector<GameObject*> among = play ? std::vector<GameObject*>{} : candidates();
  if (std::find(among.begin(), among.end(), focused_) == among.end()) focused_ = nullptr;

  if (!play) {
    ArrowKeyButtons* arrows = nullptr;
    for (ArrowKeyButtons* a : world_.findObjectsOfType<ArrowKeyButtons>()) {
      // With several usable pairs, the last one found wins.
      if (a->isActiveAndEnabled() && shown(a->left) && shown(a->right)) arrows = a;
    }
    const UiSystem* ui = UiSystem::of(world_);
    const bool arrowsReachable =
        arrows != nullptr && ui != nullptr && reachable(*ui, *arrows->left);
    if (arrowsReachable && input->pressed(Key::Left)) {
      press(*arrows->left);
    } else if (arrowsReachable && input->pressed(Key::Right)) {
      press(*arrows->right);
    } else if (input->pressed(Key::Left)) {
      move({-1.0f, 0.0f}, among);
    } else if (input->pressed(Key::Right)) {
      move({1.0f, 0.0f}, among);
    }
    if (arrowsReachable) {
      // Left and Right are the screen's: Up and Down go through every control in reading order,
      // so each one can still be reached.
      if (input->pressed(Key::Up)) step(-1, among);
      if (input->pressed(Key::Down)) step(1, among);
    } else {
      if (input->pressed(Key::Up)) move({0.0f, -1.0f}, among);
      if (input->pressed(Key::Down)) move({0.0f, 1.0f}, among);
    }
    // Tested after the arrows, so Return in the same frame as an arrow presses the newly focused
    // control.
    if (focused_ != nullptr && (input->pressed(Key::Return) || input->pressed(Key::Space))) {
      GameObject* target = focused_;
      press(*target);
    }
  }
  // Also runs during play, where the cleared focus hides the frame.
  showFrame();
}

void FocusNavigation::showFrame() {
  const bool show = focused_ != nullptr && focused_->activeInHierarchy();
  if (frame_ == nullptr) {
    if (!show) return;
    frame_ = &world_.createObject("Focus Frame");
    // Keeps the frame across scene loads, so it is built once and then only shown or hidden.
    world_.dontDestroyOnLoad(*frame_);
    auto& canvas = frame_->addComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::Expand;
    canvas.sortOrder = kFrameSortOrder;
    canvas.navigable = false;
    for (int i = 0; i < 4; ++i) {
      GameObject& edge = world_.createObject("Focus Edge", frame_);
      edge.addComponent<RectLayout>();
      auto& image = edge.addComponent<Image>();
      image.colour = kFrameColour;
      // The edges must not catch pointers, or they could block the raycasts that decide what is
      // reachable.
      image.raycastTarget = false;
      edges_.push_back(&edge);
    }
  }
  frame_->setActive(show);
  if (!show) return;
  const Canvas* canvas = frame_->getComponent<Canvas>();
  // The lower bound keeps the divisions below away from zero.
  const float scale = std::max(canvas->scaleFactor(), 1e-3f);
  const glm::vec2 screen = canvas->screenSize();
  const glm::vec4 r = focused_->getComponent<RectLayout>()->screenRect();
  // Top, bottom, left, right, just outside the control; in reference pixels from the bottom left.
  const glm::vec4 edges[4] = {
      {r.x - kEdge, r.y - kEdge, r.z + 2 * kEdge, kEdge},
      {r.x - kEdge, r.y + r.w, r.z + 2 * kEdge, kEdge},
      {r.x - kEdge, r.y, kEdge, r.w},
      {r.x + r.z, r.y, kEdge, r.w},
  };
  for (int i = 0; i < 4; ++i) {
    auto* layout = edges_[static_cast<size_t>(i)]->getComponent<RectLayout>();
    const glm::vec4 e = edges[i];
    layout->anchorMin = layout->anchorMax = layout->pivot = {0.0f, 0.0f};
    // Flips y, since the layout is anchored at the bottom left. On a 1920x1080 screen with the
    // default reference the scale is 1.5, so a top edge at y 96, 4 high, lands at (1080 - 96 - 4)
    // / 1.5, about 653.3.
    layout->anchoredPosition = {e.x / scale, (screen.y - e.y - e.w) / scale};
    layout->sizeDelta = {e.z / scale, e.w / scale};
  }
}

}  // namespace engine
