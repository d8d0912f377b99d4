#pragma once

#include <optional>
#include <string_view>

/// How hard the computer's side plays. Normal is the game as it was tuned.
enum class Difficulty { Easy, Normal, Hard };

std::string_view toString(Difficulty difficulty);
std::optional<Difficulty> difficultyNamed(std::string_view name);

/// What the computer's side (the visiting team and its goalkeeper) does differently at each
/// difficulty. The local side, steered by a person or the built-in player, never reads it.
struct DifficultyTuning {
  /// seconds an automatic player waits, off its place, before it runs back into position
  float reactionDelay = 1.0f;
  /// seconds a carrier keeps the ball before looking for a pass, drawn from this range
  float passDelayMin = 1.0f;
  float passDelayMax = 5.0f;
  /// scene units from the goal within which a carrier facing it shoots
  float shotRange = 20.0f;
  /// scene units per second of rise given to a shot, drawn from this range (higher flies over)
  float shotRiseMin = 4.0f;
  float shotRiseMax = 10.0f;
  /// multiplier of the goalkeeper's sideways glide in a dive
  float keeperReach = 1.0f;
  /// scene units; a ball nearer than this draws the resting goalkeeper out
  float keeperRunOut = 10.0f;
};

/// The tuning of a difficulty; Normal holds the values above.
const DifficultyTuning& tuningFor(Difficulty difficulty);
