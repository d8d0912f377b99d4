#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/animation_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/world.hpp"
#include "engine/engine_registration.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/frontend_registration.hpp"
#include "match/autoplay.hpp"
#include "match/match_registration.hpp"
#include "match/match_trace.hpp"
#include "monetisation/monetisation_registration.hpp"

namespace match_test {

/// A world with every system the match scene needs, as the application sets it up headless, and
/// the match scene loaded from the game's assets. `prefs` is the store file (a fresh one per
/// fixture keeps tests apart).
struct SceneWorld {
  engine::World world;
  engine::ComponentRegistry registry;
  engine::SceneManager* scenes = nullptr;
  MatchTrace* trace = nullptr;
  std::string error;

  explicit SceneWorld(const std::filesystem::path& prefs, bool autoplay = false,
                      std::uint64_t seed = 1) {
    world.random().reseed(seed);
    world.setPresenting(false);
    engine::Input::install(world);
    engine::PhysicsWorld::install(world);
    trace = &MatchTrace::install(world);
    engine::AnimationSystem::install(world);
    engine::Resources::install(world, NUTMEG_ASSET_DIR);
    engine::AudioSystem::install(world).clips().setRoot(NUTMEG_ASSET_DIR);
    engine::UiSystem::install(world);
    engine::PreferenceService::install(world, prefs);
    if (autoplay) Autoplay::install(world);
    engine::registerEngineComponents(registry);
    registerMatchComponents(registry);
    // The match scene carries the front end's menus and sound manager.
    registerFrontendComponents(registry);
    // The result menus carry the share and rate hooks.
    registerMonetisationComponents(registry);
    scenes = &engine::SceneManager::install(world, registry,
                                            std::filesystem::path(NUTMEG_ASSET_DIR) / "scenes");
  }

  bool load() { return scenes->loadSceneNow("SCENE4_Football_Match", &error); }
};

}  // namespace match_test
