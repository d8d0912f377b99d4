#pragma once

#include <filesystem>
#include <vector>

#include "engine/scene/component_registry.hpp"

namespace engine {

/// Builds the objects of a scene file (docs/scene-format.md) into a world.
///
/// All objects are created first, prefab instances expanded and their overrides applied; then
/// components are attached in scene order and their fields bound, references resolved against
/// the finished hierarchy; callbacks run only when the world's batch closes. Any fault in the
/// files gives one SceneError naming the file, the object and the field, and nothing of the
/// scene stays in the world.
class SceneLoader {
 public:
  /// `prefabDir` holds the prefab files that scenes name ("field_player" is
  /// `prefabDir`/field_player.json).
  SceneLoader(World& world, const ComponentRegistry& registry, std::filesystem::path prefabDir);

  /// Builds the file into the world in a batch of its own, so onCreate and onEnable have run
  /// when it returns. Returns the scene's root objects in scene order.
  std::vector<GameObject*> load(const std::filesystem::path& file);

  /// Builds the file into a batch the caller keeps open. With `replacingScene` references see
  /// only the new objects and the survivors of scene loads, not the scene about to be cleared.
  std::vector<GameObject*> build(const std::filesystem::path& file, bool replacingScene);

  const std::filesystem::path& prefabDir() const { return prefabDir_; }

 private:
  World& world_;
  const ComponentRegistry& registry_;
  std::filesystem::path prefabDir_;
};

}  // namespace engine
