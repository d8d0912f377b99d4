/*
 * Assembles interface objects in code: build makes the root canvas, an optional scrim, the panel
 * and an empty label, and addButton hangs buttons on that panel afterwards. The world creates the
 * objects and Built carries plain pointers to them, through which the caller sets the text and
 * adds its own components.
 */
#include "notices/code_built_panel.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"

namespace code_built_panel {

namespace {

constexpr glm::vec4 kPanelColour{0.04f, 0.14f, 0.08f, 1.0f};
constexpr glm::vec4 kScrimColour{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kButtonColour{0.18f, 0.62f, 0.31f, 1.0f};
constexpr const char* kButtonSprite = "textures/ui/button";

// Anchors at opposite corners with a zero size delta make the object cover its parent's whole
// rectangle; a negative delta would inset it.
engine::RectLayout& fill(engine::GameObject& o) {
  auto& r = o.addComponent<engine::RectLayout>();
  r.anchorMin = {0.0f, 0.0f};
  r.anchorMax = {1.0f, 1.0f};
  r.sizeDelta = {0.0f, 0.0f};
  return r;
}

engine::Text& label(engine::World& world, engine::GameObject& parent, const std::string& text,
                    float fontSize) {
  engine::GameObject& o = world.createObject("Label", &parent);
  fill(o);
  auto& t = o.addComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = engine::TextAlign::Center;
  // The text covers its whole parent, so it must let presses through to the button or panel
  // beneath.
  t.raycastTarget = false;
  return t;
}

}  // namespace

Built build(engine::World& world, const std::string& name, int sortOrder, glm::vec4 rect,
            bool scrim) {
  Built b;
  b.root = &world.createObject(name);
  world.dontDestroyOnLoad(*b.root);
  auto& canvas = b.root->addComponent<engine::Canvas>();
  canvas.referenceResolution = {1280.0f, 720.0f};
  canvas.scaleMode = engine::CanvasScaleMode::Expand;
  canvas.sortOrder = sortOrder;
  // The scrim fills the canvas, so a panel centred on it lands in the same place as one directly
  // under the root.
  engine::GameObject* holder = b.root;
  if (scrim) {
    holder = &world.createObject("Scrim", b.root);
    fill(*holder);
    holder->addComponent<engine::Image>().colour = kScrimColour;
  }
  b.panel = &world.createObject("Panel", holder);
  auto& r = b.panel->addComponent<engine::RectLayout>();
  // Placed on the reference layout's centre, so the letterboxed canvas keeps it whole.
  r.anchorMin = r.anchorMax = {0.5f, 0.5f};
  r.pivot = {0.0f, 0.0f};
  // The pivot is the panel's bottom-left corner and the anchor is the centre of 1280 × 720, so
  // half of each is taken off: a rect starting at (140, 586) gets (-500, 226).
  r.anchoredPosition = {rect.x - 640.0f, rect.y - 360.0f};
  r.sizeDelta = {rect.z, rect.w};
  b.panel->addComponent<engine::Image>().colour = kPanelColour;
  b.label = &label(world, *b.panel, "", 26.0f);
  return b;
}

engine::GameObject& addButton(engine::World& world, engine::GameObject& panel,
                              const std::string& name, const std::string& text, glm::vec2 centre,
                              std::function<void()> onClick) {
  engine::GameObject& o = world.createObject(name, &panel);
  auto& r = o.addComponent<engine::RectLayout>();
  r.anchoredPosition = centre;
  r.sizeDelta = {200.0f, 72.0f};
  auto& image = o.addComponent<engine::Image>();
  // The scenes' button face when the assets have it, a plain face otherwise.
  engine::Resources* res = engine::Resources::of(world);
  image.sprite = res != nullptr ? res->load<engine::Sprite>(kButtonSprite) : nullptr;
  // The tint is for the plain face only; a loaded sprite keeps the image's default colour.
  if (image.sprite == nullptr) image.colour = kButtonColour;
  o.addComponent<engine::Button>().onClick.add(std::move(onClick));
  label(world, o, text, 28.0f);
  return o;
}

}  // namespace code_built_panel
