#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "engine/audio/audio_backend.hpp"
#include "frontend/game_settings.hpp"

namespace engine {
class ComponentRegistry;
class Input;
class PhysicsWorld;
class PreferenceService;
class World;
}  // namespace engine

class MatchTrace;

/// The systems installGameSystems put in, for the caller to tune or read.
struct GameSystems {
  engine::Input& input;
  engine::PhysicsWorld& physics;
  MatchTrace& trace;
  engine::PreferenceService& prefs;
};

/// What a world of the game is built with: the game itself, its benchmarks and the tests that
/// run the real world all set it up through installGameSystems.
struct GameSystemsOptions {
  /// the asset folder (models, clips, textures, sounds, scenes)
  std::filesystem::path assets;
  /// the preference store's file; ":memory:" keeps it in memory for the world's life
  std::filesystem::path prefs = ":memory:";
  /// where the match trace is written; null writes none (the figures are still kept)
  std::unique_ptr<std::ostream> trace;
  /// null plays silently until a sound device is attached
  std::unique_ptr<engine::AudioBackend> audio;
  /// game seconds per real second for every match clock; unset follows the match length
  std::optional<float> transformTime;
  /// settings for this run over the stored ones (the match length, difficulty, controls,
  /// volumes and display); never stored
  GameSettingsOverrides settings;
  /// the built-in player steers the local side and walks the menus
  bool autoplay = false;
  /// the teams the built-in player picks on the selection screens
  std::optional<int> home;
  std::optional<int> away;
  /// Called once the store is open, before the clock override and the built-in player: the
  /// game puts its online services and the ad network in here, in that place of the order.
  std::function<void(engine::World&, const GameSystems&)> afterStore;
};

/// Installs every engine system and the game's own (the trace, the match settings, the game
/// settings, the built-in player) in the order the game runs them: input, physics, the trace (it
/// looks after each physics step, so it comes after the physics world), animation, resources,
/// sound, widgets, the store, then what `afterStore` adds, the match settings with the settings
/// from the store and the run, and the built-in player. A window,
/// when there is one, attaches after this; scenes come last (engine::SceneManager::install over a
/// registry filled by registerGameComponents).
GameSystems installGameSystems(engine::World& world, GameSystemsOptions options);

/// Registers the components of every layer, engine first, for scene files.
void registerGameComponents(engine::ComponentRegistry& registry);
