#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/world.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/game_systems.hpp"
#include "match/match_trace.hpp"

namespace match_test {

/// The game's own world (installGameSystems, every layer's components), headless, with the
/// match scene loaded from the game's assets. The store is kept in memory unless a test names a
/// file.
struct SceneWorld {
  engine::World world;
  engine::ComponentRegistry registry;
  engine::SceneManager* scenes = nullptr;
  MatchTrace* trace = nullptr;
  std::string error;

  explicit SceneWorld(bool autoplay = false, std::uint64_t seed = 1,
                      const std::filesystem::path& prefs = ":memory:") {
    world.random().reseed(seed);
    world.setPresenting(false);
    GameSystemsOptions options;
    options.assets = NUTMEG_ASSET_DIR;
    options.prefs = prefs;
    options.autoplay = autoplay;
    trace = &installGameSystems(world, std::move(options)).trace;
    registerGameComponents(registry);
    scenes = &engine::SceneManager::install(world, registry,
                                            std::filesystem::path(NUTMEG_ASSET_DIR) / "scenes");
  }

  bool load() { return scenes->loadSceneNow("SCENE4_Football_Match", &error); }
};

}  // namespace match_test
