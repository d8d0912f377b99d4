/*
 * Passes scene requests and the scene count on to the world's scene manager, looked up afresh on
 * each call.
 */
#include "frontend/scene_flow.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"

namespace scene_flow {

void loadScene(engine::World& world, const std::string& name) {
  if (engine::SceneManager* scenes = engine::SceneManager::of(world)) {
    scenes->loadScene(name);
  } else {
    // The request is dropped here and the caller is not told, so a screen waiting for the scene
    // stays as it is.
    spdlog::error("Scene '{}' asked for, but the game has no scene manager", name);
  }
}

void loadScene(engine::World& world, int buildPosition) {
  if (engine::SceneManager* scenes = engine::SceneManager::of(world)) {
    scenes->loadScene(buildPosition);
  } else {
    spdlog::error("Scene at build position {} asked for, but the game has no scene manager",
                  buildPosition);
  }
}

int sceneCount(const engine::World& world) {
  const engine::SceneManager* scenes = engine::SceneManager::of(world);
  // A const world is enough, since counting changes nothing.
  return scenes != nullptr ? scenes->sceneCount() : 0;
}

}  // namespace scene_flow
