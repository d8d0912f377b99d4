#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
class Sprite;
class World;
class Text;
}  // namespace engine

/// Small builders for the widgets the ad layer makes at run time (banners, the full-screen
/// layer, the consent form). Positions are in the canvas's reference units, as in scene files.
namespace ad_widgets {

struct Place {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{100.0f};
};

/// A root object with a canvas of its own, drawn above lower `sortOrder`s.
engine::GameObject& canvas(engine::World& world, const std::string& name,
                           engine::GameObject& parent, int sortOrder);
/// A widget under `parent`; `sprite` is a resource path (empty: a plain rectangle in `colour`).
engine::GameObject& image(engine::World& world, const std::string& name, engine::GameObject& parent,
                          const Place& place, const std::string& sprite, glm::vec4 colour,
                          bool catchesPointers);
engine::Text& label(engine::World& world, const std::string& name, engine::GameObject& parent,
                    const Place& place, const std::string& text, float fontSize, int align);
/// A button with the menu's button picture and a centred label.
engine::GameObject& button(engine::World& world, const std::string& name,
                           engine::GameObject& parent, const Place& place, const std::string& text,
                           std::function<void()> onClick);
/// The sprite at a resource path, or null (a plain rectangle) when it does not load.
engine::Sprite* sprite(engine::World& world, const std::string& path);
/// Fills the parent.
Place fill();

}  // namespace ad_widgets
