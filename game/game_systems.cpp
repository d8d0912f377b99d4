/*
 * Sets up a world's systems in one fixed sequence and registers the components that scenes are
 * built from. The options are taken by value and used up on the way: the trace stream and the
 * audio backend are moved into their systems. References to four systems are collected as soon as
 * the store is in, because the caller's hook receives them before the same set is returned.
 */
#include "game/game_systems.hpp"

#include <utility>

#include "engine/animation/animation_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/world.hpp"
#include "engine/engine_registration.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/ui/focus_navigation.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/frontend_autoplay.hpp"
#include "frontend/frontend_registration.hpp"
#include "frontend/game_settings_service.hpp"
#include "match/autoplay.hpp"
#include "match/match_registration.hpp"
#include "match/match_settings.hpp"
#include "match/match_trace.hpp"
#include "monetisation/monetisation_registration.hpp"
#include "presentation/instant_replay.hpp"
#include "presentation/presentation_registration.hpp"

GameSystems installGameSystems(engine::World& world, GameSystemsOptions options) {
  engine::Input& input = engine::Input::install(world);
  engine::PhysicsWorld& physics = engine::PhysicsWorld::install(world);
  MatchTrace& trace = MatchTrace::install(world, std::move(options.trace));
  // After the trace: a goal seen in a tick is replayed from the poses that tick left.
  InstantReplay::install(world);
  engine::AnimationSystem::install(world);
  engine::Resources::install(world, options.assets);
  // Sound clips get the same root folder as Resources, so both look up assets in one place.
  engine::AudioSystem::install(world, std::move(options.audio)).clips().setRoot(options.assets);
  engine::UiSystem::install(world);
  engine::FocusNavigation::install(world);
  engine::PreferenceService& prefs = engine::PreferenceService::install(world, options.prefs);
  const GameSystems systems{input, physics, trace, prefs};
  // An empty hook is skipped. The hook runs before the match settings, game settings and built-in
  // player are installed below, so it cannot count on finding them in the world.
  if (options.afterStore) options.afterStore(world, systems);
  MatchSettings::install(world).setTransformTime(options.transformTime);
  GameSettingsService::install(world, options.settings);
  // The home and away picks have an effect only with autoplay on; otherwise they are ignored here.
  if (options.autoplay) {
    Autoplay::install(world);
    FrontendAutoplay::install(world, options.home, options.away);
  }
  return systems;
}

void registerGameComponents(engine::ComponentRegistry& registry) {
  engine::registerEngineComponents(registry);
  registerMatchComponents(registry);
  registerPresentationComponents(registry);
  registerMonetisationComponents(registry);
  registerFrontendComponents(registry);
}
