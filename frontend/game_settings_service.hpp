#pragma once

#include <functional>

#include "engine/core/world.hpp"
#include "frontend/game_settings.hpp"

/// The settings in force for the whole game, kept in the store and applied at once: the match
/// settings (length, difficulty), the input system's bindings, the sound manager's volumes, and
/// the display through whoever owns the window (`onDisplay`).
///
/// It starts from the store with the run's overrides on top (the command line's, which are never
/// stored); every change the player makes (`change`) stores what differs and applies it before
/// the call returns. A sound manager made later asks it for its volumes.
class GameSettingsService : public engine::EngineSystem {
 public:
  GameSettingsService(engine::World& world, GameSettings settings);

  /// Adds the service over the world's store (defaults without one), with `overrides` on top;
  /// one already there is returned unchanged.
  static GameSettingsService& install(engine::World& world,
                                      const GameSettingsOverrides& overrides = {});
  /// The installed service, or null.
  static GameSettingsService* of(const engine::World& world);

  const GameSettings& settings() const { return settings_; }
  /// Stores the settings that differ from the current ones and applies all of them.
  void change(const GameSettings& next);
  /// The window's place and size as the player left it; stored, not applied (the window is
  /// already there).
  void rememberWindow(const WindowPlace& place);

  /// Called with the settings whenever the display ones change (and once when set), so the
  /// window follows them at once.
  void setDisplayListener(std::function<void(const GameSettings&)> listener);

 private:
  void apply(const GameSettings* before);

  engine::World& world_;
  GameSettings settings_;
  std::function<void(const GameSettings&)> onDisplay_;
};
