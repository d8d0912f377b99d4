#pragma once

#include <optional>
#include <vector>

#include "engine/core/world.hpp"
#include "match/difficulty.hpp"

class MatchClock;

/// The player's choices that shape a match: how long its open play lasts and how hard the
/// computer's side plays. The front end's settings write them (from the store, the command
/// line or the settings screen, at any time); the match reads them.
///
/// The match clock counts 90 minutes (91 before full time shows) over `matchMinutes` minutes of
/// open play: every clock of a scene gets its scene's game seconds per real second scaled by
/// 4 / `matchMinutes`, at once when the length changes mid-match. A clock rate given outright
/// (the command line's --transform-time) wins over the length. The clock is only written when
/// what the settings give changes, so a rate other code sets on a clock stands until then.
class MatchSettings : public engine::EngineSystem {
 public:
  /// minutes of open play the scenes' clocks are tuned for
  static constexpr int kDefaultMinutes = 4;
  /// the lengths offered, in minutes of open play
  static constexpr int kMinutesChoices[] = {2, 4, 6, 8, 10};
  static bool validMinutes(int minutes);

  explicit MatchSettings(engine::World& world) : world_(world) {}
  /// Adds the settings to the world, or returns the ones already there.
  static MatchSettings& install(engine::World& world);
  /// The installed settings, or null (a match then plays as tuned).
  static MatchSettings* of(const engine::World& world);
  /// The tuning of the installed difficulty; Normal's without settings.
  static const DifficultyTuning& tuning(const engine::World& world);

  int matchMinutes() const { return matchMinutes_; }
  /// Ignores a length not among the choices.
  void setMatchMinutes(int minutes);
  Difficulty difficulty() const { return difficulty_; }
  void setDifficulty(Difficulty difficulty) { difficulty_ = difficulty; }
  /// game seconds per real second for every clock, whatever the length; unset = from the length
  void setTransformTime(std::optional<float> gameSecondsPerSecond) {
    transformTime_ = gameSecondsPerSecond;
  }

  void beginFrame() override;
  void componentDestroyed(engine::Component& c) override;
  void sceneUnloaded() override;

 private:
  struct Clock {
    MatchClock* clock;
    /// the scene's game seconds per real second
    float sceneRate;
    /// what these settings last gave the clock; a rate set on the clock by other code stands
    /// until the settings change
    float given;
  };
  float rateFor(const Clock& c) const;

  engine::World& world_;
  int matchMinutes_ = kDefaultMinutes;
  Difficulty difficulty_ = Difficulty::Normal;
  std::optional<float> transformTime_;
  std::vector<Clock> clocks_;
  bool found_ = false;
};
