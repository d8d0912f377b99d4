#include "match/difficulty.hpp"

#include <array>

namespace {

constexpr std::array<std::string_view, 3> kNames{"easy", "normal", "hard"};

// Easy reacts late, holds the ball long enough to lose it, shoots high and has a keeper who
// reaches less; hard the other way. Normal is untouched.
constexpr DifficultyTuning kEasy{1.8f, 2.0f, 7.0f, 16.0f, 6.0f, 14.0f, 0.7f, 7.0f};
constexpr DifficultyTuning kNormal{};
constexpr DifficultyTuning kHard{0.4f, 0.6f, 3.0f, 24.0f, 3.0f, 7.0f, 1.35f, 13.0f};

}  // namespace

std::string_view toString(Difficulty difficulty) {
  return kNames[static_cast<std::size_t>(difficulty)];
}

std::optional<Difficulty> difficultyNamed(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Difficulty>(i);
  }
  return std::nullopt;
}

const DifficultyTuning& tuningFor(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::Easy:
      return kEasy;
    case Difficulty::Hard:
      return kHard;
    case Difficulty::Normal:
      break;
  }
  return kNormal;
}
