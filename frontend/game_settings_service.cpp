/*
 * Holds the settings in force for a world and hands them to what obeys them: the match settings,
 * the input bindings, the sound volumes and a display listener. install loads the stored values,
 * lays the overrides over them and applies the result once; later edits come through change, which
 * stores the difference and applies again.
 */
#include "frontend/game_settings_service.hpp"

#include <spdlog/spdlog.h>

#include "engine/input/input.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/store/preference_store.hpp"
#include "frontend/scene_flow.hpp"
#include "frontend/sound_manager.hpp"
#include "match/match_settings.hpp"

namespace {

bool displayDiffers(const GameSettings& a, const GameSettings& b) {
  return a.fullscreen != b.fullscreen || a.vsync != b.vsync || a.frameCap != b.frameCap;
}

}  // namespace

GameSettingsService::GameSettingsService(engine::World& world, GameSettings settings)
    : world_(world), settings_(std::move(settings)) {}

GameSettingsService& GameSettingsService::install(engine::World& world,
                                                  const GameSettingsOverrides& overrides) {
  if (GameSettingsService* existing = of(world)) return *existing;
  const engine::PreferenceStore* store = engine::preferences(world);
  GameSettings settings = store != nullptr ? GameSettings::load(*store) : GameSettings{};
  std::string error;
  // A bad binding costs a warning, not the start: the overrides applied before it stay in
  // settings.
  if (!overrides.applyTo(settings, error)) spdlog::warn("Settings: {}", error);
  GameSettingsService& service = world.addSystem<GameSettingsService>(world, std::move(settings));
  service.apply(nullptr);
  return service;
}

GameSettingsService* GameSettingsService::of(const engine::World& world) {
  return world.system<GameSettingsService>();
}

void GameSettingsService::change(const GameSettings& next) {
  if (next == settings_) return;
  // The old value tells what changed: only differences are stored, so an override for this run
  // stays out of the store unless that setting is changed.
  const GameSettings before = settings_;
  settings_ = next;
  if (engine::PreferenceStore* store = engine::preferences(world_))
    settings_.storeChanges(*store, before);
  apply(&before);
}

void GameSettingsService::rememberWindow(const WindowPlace& place) {
  if (!GameSettings::validWindow(place) || settings_.window == place) return;
  const GameSettings before = settings_;
  // Kept and stored without apply, so remembering a window place does not run the display
  // listener.
  settings_.window = place;
  if (engine::PreferenceStore* store = engine::preferences(world_))
    settings_.storeChanges(*store, before);
}

void GameSettingsService::setDisplayListener(std::function<void(const GameSettings&)> listener) {
  onDisplay_ = std::move(listener);
  // Called at once, because install applied the settings before a listener could be set.
  if (onDisplay_) onDisplay_(settings_);
}

void GameSettingsService::apply(const GameSettings* before) {
  MatchSettings& match = MatchSettings::install(world_);
  match.setMatchMinutes(settings_.matchMinutes);
  match.setDifficulty(settings_.difficulty);
  if (engine::Input* input = world_.system<engine::Input>()) input->setBindings(settings_.bindings);
  if (SoundManager::Instance != nullptr)
    SoundManager::Instance->setVolumes(settings_.musicVolume, settings_.effectsVolume);
  // A null before marks the first apply and counts as a display change; after that, a new volume
  // or key leaves the display alone.
  if (onDisplay_ && (before == nullptr || displayDiffers(*before, settings_)))
    onDisplay_(settings_);
}
