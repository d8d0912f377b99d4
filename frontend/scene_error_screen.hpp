#pragma once

namespace engine {
class World;
}

/// When a scene asked for during the game does not load (its file is missing or broken), the
/// player would otherwise wait for ever on the screen that asked (a full loading bar). This
/// shows an error screen over everything instead: which scene, which file, and two ways on, the
/// main menu or quitting the game. It is logged as one line as well.
namespace scene_error_screen {

/// Listens to the world's scene manager for failed loads (once; later calls change nothing).
void install(engine::World& world);

}  // namespace scene_error_screen
