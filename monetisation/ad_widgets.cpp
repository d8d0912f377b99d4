/*
 * Builds the ad layer's widgets as plain object trees. Images and labels go through one helper
 * that creates the object and copies a Place into its layout; a button is an image with a press
 * handler and a label as its child. Callers get references to objects that the world created, and
 * place or change them afterwards.
 */
#include "monetisation/ad_widgets.hpp"

#include <spdlog/spdlog.h>

#include <exception>

#include "engine/core/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"

namespace ad_widgets {

// An empty path, a world without resources and a failed load all give null, so callers need no
// error handling of their own.
engine::Sprite* sprite(engine::World& world, const std::string& path) {
  if (path.empty()) return nullptr;
  engine::Resources* resources = engine::Resources::of(world);
  if (resources == nullptr) return nullptr;
  try {
    return resources->load<engine::Sprite>(path);
  } catch (const std::exception& e) {
    // A missing creative shows as a plain rectangle; the ad still works.
    spdlog::warn("ad picture '{}' did not load: {}", path, e.what());
    return nullptr;
  }
}

namespace {

engine::GameObject& widget(engine::World& world, const std::string& name,
                           engine::GameObject& parent, const Place& place) {
  engine::GameObject& o = world.createObject(name, &parent);
  auto& layout = o.addComponent<engine::RectLayout>();
  layout.anchorMin = place.anchorMin;
  layout.anchorMax = place.anchorMax;
  layout.pivot = place.pivot;
  layout.anchoredPosition = place.position;
  layout.sizeDelta = place.size;
  return o;
}

}  // namespace

// Anchors on opposite corners with a zero size keep all four edges on the parent's, whatever its
// size.
Place fill() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}}; }

engine::GameObject& canvas(engine::World& world, const std::string& name,
                           engine::GameObject& parent, int sortOrder) {
  engine::GameObject& o = world.createObject(name, &parent);
  auto& c = o.addComponent<engine::Canvas>();
  // The whole reference layout stays on any screen, as the game's own screens do.
  c.scaleMode = engine::CanvasScaleMode::Expand;
  c.sortOrder = sortOrder;
  return o;
}

engine::GameObject& image(engine::World& world, const std::string& name, engine::GameObject& parent,
                          const Place& place, const std::string& sprite, glm::vec4 colour,
                          bool catchesPointers) {
  engine::GameObject& o = widget(world, name, parent, place);
  auto& img = o.addComponent<engine::Image>();
  // Qualified because the parameter named sprite hides the function.
  img.sprite = ad_widgets::sprite(world, sprite);
  img.colour = colour;
  // When false, presses pass to what lies beneath, which decorative strips need.
  img.raycastTarget = catchesPointers;
  return o;
}

engine::Text& label(engine::World& world, const std::string& name, engine::GameObject& parent,
                    const Place& place, const std::string& text, float fontSize, int align) {
  engine::GameObject& o = widget(world, name, parent, place);
  auto& t = o.addComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  // Only the sign counts: -1 is left, 0 centre, 1 right.
  t.alignment = align < 0   ? engine::TextAlign::Left
                : align > 0 ? engine::TextAlign::Right
                            : engine::TextAlign::Center;
  // Text does not take presses, so one on a button's caption still reaches the button under it.
  t.raycastTarget = false;
  return t;
}

engine::GameObject& button(engine::World& world, const std::string& name,
                           engine::GameObject& parent, const Place& place, const std::string& text,
                           std::function<void()> onClick) {
  // The picture has to catch pointers here, or the button would receive no presses.
  engine::GameObject& o =
      image(world, name, parent, place, "textures/ui/button", glm::vec4(1.0f), true);
  o.addComponent<engine::Button>().onClick.add(std::move(onClick));
  label(world, "Label", o, fill(), text, 24.0f, 0);
  return o;
}

}  // namespace ad_widgets
