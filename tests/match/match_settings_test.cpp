/*
 * Checks how the chosen match length turns into the clock's rate, and how the difficulty tunings
 * lie around Normal. The clock part changes the settings, runs one frame and reads the rate from
 * the clock, since the frame is what carries a setting over.
 */
#include "match/match_settings.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "match/difficulty.hpp"
#include "match/match_clock.hpp"

namespace {

// The clock counts its 90 minutes over the chosen length: the scene's rate is tuned for four
// minutes, and a rate given outright wins.
TEST(MatchSettings, TheClocksRateFollowsTheLengthAtOnceAndAGivenRateWins) {
  engine::World world;
  MatchSettings& settings = MatchSettings::install(world);
  MatchClock& clock = world.createObject("Clock").addComponent<MatchClock>();
  // The rate for four minutes; the others are 22.75 * 4 / minutes, so 2 gives 45.5 and 8 gives
  // 11.375. Ending on 4 again shows that changes do not pile up.
  clock.TRANSFORM_TIME = 22.75f;
  const struct {
    int minutes;
    float rate;
  } cases[] = {{4, 22.75f}, {2, 45.5f}, {6, 22.75f * 4 / 6}, {8, 11.375f}, {10, 9.1f}, {4, 22.75f}};
  for (const auto& c : cases) {
    settings.setMatchMinutes(c.minutes);
    world.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(clock.TRANSFORM_TIME, c.rate) << c.minutes;
  }
  // 5 is not taken up: the length still reads 4, as the last case left it.
  settings.setMatchMinutes(5);
  EXPECT_EQ(settings.matchMinutes(), 4);
  // A rate other code puts on the clock stands until the settings give another.
  clock.TRANSFORM_TIME = 3000.0f;
  world.frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(clock.TRANSFORM_TIME, 3000.0f);
  // Ten minutes alone would give 9.1; the given 100 stands instead.
  settings.setTransformTime(100.0f);
  settings.setMatchMinutes(10);
  world.frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(clock.TRANSFORM_TIME, 100.0f);
}

TEST(Difficulty, NormalIsTheGameAsTunedAndTheOthersLeanEachWay) {
  const DifficultyTuning& easy = tuningFor(Difficulty::Easy);
  const DifficultyTuning& normal = tuningFor(Difficulty::Normal);
  const DifficultyTuning& hard = tuningFor(Difficulty::Hard);
  EXPECT_EQ(normal.reactionDelay, 1.0f);
  EXPECT_EQ(normal.shotRange, 20.0f);
  EXPECT_EQ(normal.keeperReach, 1.0f);
  EXPECT_GT(easy.reactionDelay, normal.reactionDelay);
  EXPECT_LT(hard.reactionDelay, normal.reactionDelay);
  EXPECT_LT(easy.keeperReach, normal.keeperReach);
  EXPECT_GT(hard.keeperReach, normal.keeperReach);
  EXPECT_GT(easy.shotRiseMax, hard.shotRiseMax);
  // Names and values must convert both ways; an unknown name gives nullopt.
  for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard})
    EXPECT_EQ(difficultyNamed(toString(d)), d);
  EXPECT_EQ(difficultyNamed("brutal"), std::nullopt);
}

}  // namespace
