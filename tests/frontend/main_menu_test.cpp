/*
 * Drives the main menu script by calling the methods its buttons would call, then checks the
 * panels, music, scene changes, ad requests and links. The fixture adds the script with its fields
 * set but runs no frame after that, so a test steps one frame to let the menu set itself up before
 * using it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/image.hpp"
#include "frontend/main_menu_script.hpp"
#include "frontend/sound_manager.hpp"
#include "tests/frontend/frontend_test_support.hpp"

using Strings = std::vector<std::string>;

namespace {

/// The main menu over a sound manager that knows the menu music, both panels left open.
struct MainMenu : fetest::FrontendWorld {
  SoundManager* sound = nullptr;
  engine::GameObject* settings = nullptr;
  engine::GameObject* exit = nullptr;
  MainMenuScript* menu = nullptr;

  MainMenu() {
    // Made before the scene change below, so it has to outlive that load for the music checks to
    // work.
    sound = &add<SoundManager>(world.createObject("SoundManager"), [&](SoundManager& m) {
      m.sounds = {{"MenuMusic", clip("MenuMusic", 8.0f)}};
    });
    scenes->loadSceneNow("SCENE1_Main_Menu");
    engine::GameObject& canvas = world.createObject("Menu Canvas");
    settings = &world.createObject("Settings Panel", &canvas);
    exit = &world.createObject("Exit Panel", &canvas);
    menu = &add<MainMenuScript>(canvas, [&](MainMenuScript& m) {
      m.menuSettings = &settings->addComponent<engine::Image>();
      m.menuExit = &exit->addComponent<engine::Image>();
    });
    // Forgets the requests made while building, so the banner request checked later must come from
    // the menu's first frame.
    takeAdCalls();
  }
};

TEST(MainMenuScript, EachVisitHidesBothPanelsClearsTheBannerAndStartsTheMenuMusic) {
  MainMenu f;
  f.frames(1);
  EXPECT_FALSE(f.settings->activeSelf());
  EXPECT_FALSE(f.exit->activeSelf());
  EXPECT_EQ(f.takeAdCalls(), Strings{"HideMediumBannerAd"});
  // The fixture's clip() returns the same object for the same name, so comparing pointers is
  // enough.
  EXPECT_EQ(f.sound->musicSource->clip, f.clip("MenuMusic"));
  EXPECT_TRUE(f.sound->musicSource->isPlaying());
  EXPECT_TRUE(f.sound->musicSource->loop);
}

TEST(MainMenuScript, PanelsOpenAndCloseAndPlayLeadsToTheTeamScreen) {
  MainMenu f;
  f.frames(1);
  f.takeAdCalls();
  f.menu->SettingsMenuShow();
  EXPECT_TRUE(f.settings->activeSelf());
  f.menu->SettingsMenuHide();
  f.menu->ExitMenuShow();
  EXPECT_FALSE(f.settings->activeSelf());
  EXPECT_TRUE(f.exit->activeSelf());
  f.menu->ExitMenuHide();
  EXPECT_FALSE(f.exit->activeSelf());
  f.menu->ShowAD();
  EXPECT_EQ(f.takeAdCalls(), Strings{"ShowInterstitial"});
  f.menu->launchGame();
  // The scene change asked for by launchGame is carried out by the next frame.
  f.frames(1);
  EXPECT_EQ(f.activeScene(), "SCENE2_Select_Player");
}

TEST(MainMenuScript, LinksGoToThePlatformAndTheGameKeepsRunning) {
  MainMenu f;
  // The space in this id shows that the link is escaped, as it must come out as %20.
  f.platform.settings.developerId = "Nutmeg Games";
  const struct {
    void (MainMenuScript::*operation)();
    std::string link;
  } cases[] = {
      {&MainMenuScript::rateGame, "market://details?id=com.nutmeg.football"},
      {&MainMenuScript::rateGameAndExit, "market://details?id=com.nutmeg.football"},
      {&MainMenuScript::moreGames, "https://play.google.com/store/apps/dev?id=Nutmeg%20Games"},
      {&MainMenuScript::CrossPromoGame,
       "https://play.google.com/store/apps/details?id=com.nutmeg.penalties"},
      {&MainMenuScript::privacyPolicy, "https://www.nutmeg-football.com/privacy-policy/"},
  };
  for (const auto& c : cases) {
    // Clearing before each call means the list must hold exactly one entry, the link, with no
    // other platform call beside it.
    montest::calls().clear();
    (f.menu->*c.operation)();
    EXPECT_EQ(montest::calls(), Strings{"link " + c.link});
  }
  // Gives a pending quit or scene change a frame to take effect. Even rateGameAndExit must leave
  // the game running; only exitGame asks to quit.
  f.frames(1);
  EXPECT_FALSE(f.world.quitRequested());
  EXPECT_EQ(f.activeScene(), "SCENE1_Main_Menu");
  f.menu->exitGame();
  EXPECT_TRUE(f.world.quitRequested());
}

}  // namespace
