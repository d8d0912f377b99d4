/*
 * Checks that the autoplay reaches menus through the same pointer rules as a person, waits before
 * its first press and repeats a press that had no effect. A small menu scene with a covering panel
 * makes the button unreachable until a test hides the cover.
 */
#include "frontend/frontend_autoplay.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "tests/frontend/frontend_test_support.hpp"

namespace {

// A main menu whose play button lies under a panel that catches pointers.
constexpr const char* kCoveredMenu = R"({"objects": [
  {"name": "Menu Canvas", "components": [{"type": "Canvas"}, {"type": "MainMenuScript"}], "children": [
    {"name": "Play Button", "components": [
      {"type": "RectLayout", "fields": {"anchoredPosition": [0, -20], "sizeDelta": [360, 96]}},
      {"type": "Button", "fields": {"onClick": [{"target": "Menu Canvas", "component": "MainMenuScript", "method": "launchGame"}]}}]},
    {"name": "Cover", "components": [
      {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image"}]}]}
]})";

TEST(FrontendAutoplay, PressesOnlyWhereAPersonCouldAndTriesAgain) {
  fetest::FrontendWorld f;
  f.writeScene("SCENE1_Main_Menu", kCoveredMenu);
  FrontendAutoplay& autoplay = FrontendAutoplay::install(f.world);
  ASSERT_TRUE(f.scenes->loadSceneNow("SCENE1_Main_Menu"));
  f.run(0.5f);
  EXPECT_EQ(autoplay.presses(), 0) << "a new screen is looked at first";
  f.run(1.0f);
  // Counts attempts, not successes: several presses were made, yet the scene stays the same
  // because the cover catches them.
  EXPECT_GT(autoplay.presses(), 1);
  EXPECT_EQ(f.activeScene(), "SCENE1_Main_Menu");
  f.world.find("Cover")->setActive(false);
  f.run(0.5f);
  EXPECT_EQ(f.activeScene(), "SCENE2_Select_Player");
}

TEST(FrontendAutoplay, WorksMenusAtTimeScaleZero) {
  fetest::FrontendWorld f;
  f.writeScene("SCENE1_Main_Menu", kCoveredMenu);
  FrontendAutoplay::install(f.world);
  ASSERT_TRUE(f.scenes->loadSceneNow("SCENE1_Main_Menu"));
  f.world.find("Cover")->setActive(false);
  // Scaled time stands still from here, so the autoplay's waiting has to run on unscaled time for
  // the scene to change.
  f.world.time().setTimeScale(0.0f);
  f.run(1.0f);
  EXPECT_EQ(f.activeScene(), "SCENE2_Select_Player");
}

}  // namespace
