/*
 * Turns one touch into two virtual axes. An update looks for the touch that owns the stick, or
 * lets a new one claim it through `lands`, converts its position with `follow` and `valueFor`, and
 * ends in `publish`, which writes the axes and places the knob. `touchId_` says who owns the stick
 * (-1 for nobody) and `value_` carries the result between these steps.
 */
#include "engine/ui/on_screen_stick.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

glm::vec2 OnScreenStick::valueFor(glm::vec2 offset, float movementRange, float deadZone) {
  // The range test is written as a negation so that a NaN range gives zero too.
  if (!(movementRange > 0.0f) || !std::isfinite(offset.x) || !std::isfinite(offset.y))
    return glm::vec2(0.0f);
  const glm::vec2 v = offset / movementRange;
  const float length = glm::length(v);
  // The cap of 0.99 keeps the divisor 1 - zone above zero.
  const float zone = std::clamp(deadZone, 0.0f, 0.99f);
  if (length <= zone || length == 0.0f) return glm::vec2(0.0f);
  // Offset (33, 0) with range 60 and zone 0.1 has length 0.55, rescaled to 0.45 / 0.9 = 0.5, so
  // the result is (0.5, 0).
  const float scaled = std::min((length - zone) / (1.0f - zone), 1.0f);
  return v * (scaled / length);
}

void OnScreenStick::onEnable() { Input::install(world()); }

void OnScreenStick::onStart() {
  // Taken once, so a later call cannot record a dragged knob as its rest.
  if (knob != nullptr && !knobRestKnown_) {
    knobRest_ = knob->anchoredPosition;
    knobRestKnown_ = true;
  }
}

bool OnScreenStick::lands(glm::vec2 screenPoint) const {
  const auto* layout = gameObject().getComponent<RectLayout>();
  if (layout == nullptr) return false;
  if (const UiSystem* ui = UiSystem::of(world())) {
    for (const GameObject* hit = ui->raycast(screenPoint); hit != nullptr; hit = hit->parent()) {
      if (hit == &gameObject()) return true;
    }
    return false;
  }
  // Without a UI system the bare rectangle decides, and widgets above it are not considered.
  return layout->containsScreenPoint(screenPoint);
}

void OnScreenStick::follow(glm::vec2 screenPoint) {
  const auto* layout = gameObject().getComponent<RectLayout>();
  if (layout == nullptr) return;
  const glm::vec4 rect = layout->screenRect();
  const glm::vec2 centre{rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f};
  const Canvas* canvas = layout->canvas();
  const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  // Screen y runs down, the stick's y up.
  const glm::vec2 offset = glm::vec2(screenPoint.x - centre.x, centre.y - screenPoint.y) / scale;
  value_ = valueFor(offset, movementRange, deadZone);
}

void OnScreenStick::letGo() {
  touchId_ = -1;
  value_ = glm::vec2(0.0f);
}

void OnScreenStick::publish() {
  Input* input = world().system<Input>();
  if (input == nullptr) return;
  input->setVirtualAxis(kSource, "Horizontal", value_.x);
  input->setVirtualAxis(kSource, "Vertical", value_.y);
  if (knob != nullptr && knobRestKnown_)
    knob->anchoredPosition = knobRest_ + value_ * movementRange;
}

void OnScreenStick::onUpdate() {
  const Input* input = world().system<Input>();
  if (input == nullptr) return;
  bool seen = false;
  for (const Touch& t : input->touches()) {
    // Only a touch that has just begun can claim a free stick; one sliding in from elsewhere is
    // ignored.
    if (touchId_ < 0 && t.phase == Touch::Phase::Began && lands(t.position)) touchId_ = t.id;
    if (t.id != touchId_) continue;
    seen = true;
    if (t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled) {
      letGo();
    } else {
      follow(t.position);
    }
    break;
  }
  // A finger the input system no longer reports (a scene change, lost focus) lets go too.
  if (!seen && touchId_ >= 0) letGo();
  // Runs without a touch as well, so a released stick writes zeros and the knob returns to rest.
  publish();
}

void OnScreenStick::onDisable() {
  letGo();
  if (knob != nullptr && knobRestKnown_) knob->anchoredPosition = knobRest_;
  if (Input* input = world().system<Input>()) input->clearVirtualSource(kSource);
}

}  // namespace engine
