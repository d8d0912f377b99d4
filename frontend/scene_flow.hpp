#pragma once

#include <string>

namespace engine {
class World;
}  // namespace engine

/// How front-end components change scene (the store is `engine::preferences(world)`). A world
/// without a scene manager or a store (a test bed of one component) gets an error line instead of a
/// crash.
namespace scene_flow {

/// Asks the scene manager for the scene of this name; it loads at the end of the frame.
void loadScene(engine::World& world, const std::string& name);
/// The same by build position.
void loadScene(engine::World& world, int buildPosition);
/// Loaded scenes (1 while one is loaded); 0 without a scene manager.
int sceneCount(const engine::World& world);

}  // namespace scene_flow
