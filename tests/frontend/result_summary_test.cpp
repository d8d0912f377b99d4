/*
 * Plays one seeded match to full time, then compares the names, flags, score and figures on the
 * result menu with the numbers the scene's trace gathered. The team choices are stored before the
 * scene loads, and the raised clock brings the end within a bounded run of frames.
 */
#include "frontend/result_summary.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "presentation/scorer_time_hud.hpp"
#include "tests/match/scene_world.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

namespace {

// A whole match with the built-in player on a very fast clock, to the result menu it opens.
TEST(ResultSummary, TheResultMenuShowsBothTeamsTheScoreAndTheMatchsFigures) {
  match_test::SceneWorld scene(true, 7);
  engine::PreferenceStore& store = engine::PreferenceService::of(scene.world);
  store.setInt("selected_team_player_id", 3);
  store.setString("selected_team_player", "uniform_chile");
  store.setInt("selected_team_opponent_id", 7);
  store.setString("selected_team_opponent", "uniform_france");
  ASSERT_TRUE(scene.load()) << scene.error;
  scene.world.frame(1.0f / 60.0f);
  for (ScorerTimeHUD* clock : scene.world.findObjectsOfType<ScorerTimeHUD>(true))
    clock->TRANSFORM_TIME = 3000.0f;
  // The result frame stays negative until the menu has come up. The cap of 6000 frames is 100
  // simulated seconds, so a match that never ends fails below instead of hanging.
  for (int i = 0; i < 6000 && scene.trace->figures().resultFrame < 0; ++i)
    scene.world.frame(1.0f / 60.0f);
  const MatchFigures& f = scene.trace->figures();
  ASSERT_GE(f.resultFrame, 0) << "no full time";

  ResultSummary* shown = nullptr;
  // A summary in a hidden menu must not count as shown, hence the check on the whole hierarchy.
  for (ResultSummary* s : scene.world.findObjectsOfType<ResultSummary>(true))
    if (s->gameObject().activeInHierarchy()) shown = s;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->homeName->text, "Chile");
  EXPECT_EQ(shown->awayName->text, "France");
  EXPECT_NE(shown->homeFlag->sprite, nullptr);
  EXPECT_NE(shown->awayFlag->sprite, shown->homeFlag->sprite);
  EXPECT_EQ(shown->score->text, std::to_string(f.score[0]) + " - " + std::to_string(f.score[1]));
  const auto share = f.possessionShare();
  // Only the home share is rounded and the away share is the rest to 100. Shares of 54.5 and 45.5
  // rounded apart would read 55 and 46.
  const int local = static_cast<int>(std::lround(share[0] * 100.0));
  EXPECT_EQ(shown->figures->text,
            "Possession " + std::to_string(local) + "% - " + std::to_string(100 - local) +
                "%\nShots " + std::to_string(f.shots[0]) + " - " + std::to_string(f.shots[1]) +
                "\nPasses " + std::to_string(f.passes[0]) + " - " + std::to_string(f.passes[1]));
  EXPECT_GT(f.passes[0] + f.passes[1], 0) << "a match long enough to have figures";
}

}  // namespace
