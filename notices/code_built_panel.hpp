#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
class Text;
class World;
}  // namespace engine

/// Screens the game raises by itself, outside any scene file (a notice, the scene error
/// screen): a canvas of their own that survives scene loads, laid out on the 1280 × 720
/// reference like the scenes' canvases and letterboxed the same way.
namespace code_built_panel {

/// A persistent root with a canvas drawn above the scenes' (`sortOrder`), holding an opaque
/// panel at `rect` (x, y, width, height in reference pixels from the bottom-left) with a
/// centred label. With `scrim` the panel sits on a dark full-screen backing that takes every
/// press, so nothing behind the panel reads or answers.
struct Built {
  engine::GameObject* root = nullptr;
  engine::GameObject* panel = nullptr;
  engine::Text* label = nullptr;
};
Built build(engine::World& world, const std::string& name, int sortOrder, glm::vec4 rect,
            bool scrim);

/// A button on the panel, centred at `centre` (reference pixels from the panel's centre).
engine::GameObject& addButton(engine::World& world, engine::GameObject& panel,
                              const std::string& name, const std::string& label, glm::vec2 centre,
                              std::function<void()> onClick);

}  // namespace code_built_panel
