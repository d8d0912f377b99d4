/*
 * Checks the score label's text and which label gets it. The referee is disabled and its scores
 * are set by hand, then one frame lets the HUD write the text.
 */
#include "presentation/score_hud.hpp"

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/ui/text.hpp"
#include "match/in_game_state_script.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

TEST(ScoreHUD, ShowsBothScoresApartByFortyFourSpaces) {
  engine::World world;
  engine::GameObject& camera = world.createObject("Main Camera");
  camera.setTag("MainCamera");
  auto& referee = camera.addComponent<InGameState_Script>();
  referee.setEnabled(false);
  engine::GameObject& hud = world.createObject("Score");
  hud.addComponent<ScoreHUD>();
  // The label is added after the HUD and on a child object, so the HUD has to find it once frames
  // run, not when it is itself created.
  auto& label = world.createObject("ScoreText", &hud).addComponent<engine::Text>();

  authored(referee).score_local = 10;
  authored(referee).score_visiting = 0;
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(label.text, "10" + std::string(44, ' ') + "0");

  // Changing the scores between frames shows that the label is written again, not just once.
  authored(referee).score_local = 2;
  authored(referee).score_visiting = 1;
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(label.text, "2" + std::string(44, ' ') + "1");
}

TEST(ScoreHUD, PrefersTheLabelOnItsOwnObject) {
  engine::World world;
  engine::GameObject& camera = world.createObject("Main Camera");
  camera.addComponent<InGameState_Script>().setEnabled(false);
  engine::GameObject& hud = world.createObject("Score");
  hud.addComponent<ScoreHUD>();
  auto& own = hud.addComponent<engine::Text>();
  auto& child = world.createObject("Other", &hud).addComponent<engine::Text>();
  child.text = "untouched";
  world.frame(1.0f / 60.0f);
  // No score was set here, so the expected text is that of 0 and 0.
  EXPECT_EQ(own.text, formatScore(0, 0));
  EXPECT_EQ(child.text, "untouched");
}

}  // namespace
