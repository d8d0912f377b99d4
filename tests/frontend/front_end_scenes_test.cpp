/*
 * Plays the game's front end from the boot scene onwards, stepping whole frames and checking the
 * scenes passed, the choices stored and the sounds started. Each launch builds a new World, while
 * the store file in Game's temporary folder carries choices from one launch to the next. Autoplay
 * does the pressing where a test has to get past a menu; with it off, the game stays where a
 * person would have to act.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/resources/resources.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "game/game_systems.hpp"
#include "tests/frontend/frontend_test_support.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

using Strings = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// The game as the application builds it, over the committed scenes and assets and a store file
/// of its own, headless. `launch` starts a run in the boot scene.
struct Game {
  montest::FakePlatform platform;
  montest::TempFolder folder;
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::World> world;
  engine::SceneManager* scenes = nullptr;
  Strings visited;
  /// every clip the sound device was asked to start, in order
  Strings sounds;

  Game() { registerGameComponents(registry); }

  void launch(std::optional<int> home = {}, std::optional<int> away = {}, bool autoplay = true) {
    // Cleared first because it points into the world that the next line destroys.
    scenes = nullptr;
    // The old world goes before the new one is made; assigning over it would keep both alive for a
    // moment.
    world.reset();
    world = std::make_unique<engine::World>();
    GameSystemsOptions options;
    options.assets = NUTMEG_ASSET_DIR;
    // A store file: the game's later launches read what the first one kept.
    options.prefs = folder.path / "prefs.db";
    options.autoplay = autoplay;
    options.home = home;
    options.away = away;
    options.audio = std::make_unique<fetest::RecordingAudio>(&sounds);
    installGameSystems(*world, std::move(options));
    scenes = &engine::SceneManager::install(*world, registry,
                                            std::filesystem::path(NUTMEG_ASSET_DIR) / "scenes");
    visited.clear();
    std::string error;
    ASSERT_TRUE(scenes->loadSceneNow(0, &error)) << error;
    // The boot scene goes in by hand, since runUntil compares with the last entry and needs the
    // list to hold at least one.
    visited.push_back(scenes->activeSceneName());
  }

  /// Runs until `scene` is loaded or `seconds` of frames have gone by.
  bool runUntil(const std::string& scene, float seconds) {
    // The limit is a number of frames, about 3600 for 60 seconds. At least one frame runs before
    // the scene is compared, even if the wanted one is already active.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      world->frame(kFrame);
      // Adds a name only when the scene differs from the last one noted, so a long stay gives one
      // entry and a later return gives another.
      if (visited.back() != scenes->activeSceneName()) visited.push_back(scenes->activeSceneName());
      if (scenes->activeSceneName() == scene) return true;
    }
    return false;
  }
  engine::PreferenceStore& store() { return engine::PreferenceService::of(*world); }
};

TEST(FrontEndScenes, EveryFrontEndSceneLoadsFromItsFile) {
  Game game;
  game.launch({}, {}, false);
  for (const char* name :
       {"TaptoPlay", "SCENE1_Main_Menu", "SCENE2_Select_Player", "SCENE3_Select_Opponent"}) {
    std::string error;
    EXPECT_TRUE(game.scenes->loadSceneNow(name, &error)) << error;
    // One frame lets the loaded components run, so a scene has to survive its first step as well
    // as its loading.
    game.world->frame(kFrame);
  }
}

TEST(FrontEndScenes, TheFirstLaunchWaitsOnThePrivacyPageAndTheNextGoesStraightToTheBar) {
  Game game;
  game.launch({}, {}, false);
  // Here false is the wanted result: with nobody to press, five seconds must not lead past the
  // privacy page.
  EXPECT_FALSE(game.runUntil("TaptoPlay", 5.0f));
  ASSERT_NE(game.world->find("Privacy Page"), nullptr);
  EXPECT_EQ(game.world->find("Loading Panel"), nullptr);

  // This launch presses the button, which stores the consent. The third launch has autoplay off
  // again, so only the stored value can get it past the page.
  game.launch({}, {}, true);
  ASSERT_TRUE(game.runUntil("TaptoPlay", 5.0f));
  EXPECT_EQ(game.store().getString("privacyPolicyConfirmed"), "true");

  game.launch({}, {}, false);
  EXPECT_EQ(game.world->find("Privacy Page"), nullptr);
  EXPECT_TRUE(game.runUntil("TaptoPlay", 2.5f));
}

TEST(FrontEndScenes, TheMatchMusicStartsOnTheMatchsFirstFrameAfterTheCrowd) {
  Game game;
  game.launch(3, 2);
  // With the sound switched on the referee starts the crowd when the match starts.
  game.store().setInt("sound", 1);
  ASSERT_TRUE(game.runUntil("SCENE4_Football_Match", 60.0f)) << game.scenes->activeSceneName();
  // Drops the sounds of the menus, leaving only those started by the match's first frame.
  game.sounds.clear();
  game.world->frame(kFrame);
  const auto crowd = std::find(game.sounds.begin(), game.sounds.end(), "crowd");
  const auto music = std::find(game.sounds.begin(), game.sounds.end(), "GameMusic");
  // Both clips must be found before their order counts: a missing music clip would be end(), and
  // any crowd position compares less than that.
  EXPECT_TRUE(crowd != game.sounds.end() && music != game.sounds.end() && crowd < music)
      << ::testing::PrintToString(game.sounds);
}

TEST(FrontEndScenes, TheAutoplayPressesItsWayFromBootIntoAMatchOfTheChosenTeams) {
  Game game;
  game.launch(3, 2);
  ASSERT_TRUE(game.runUntil("SCENE4_Football_Match", 60.0f)) << game.scenes->activeSceneName();
  // Comparing the whole list catches a skipped, repeated or extra scene, which a check of the last
  // scene alone would miss.
  EXPECT_EQ(game.visited,
            (Strings{"SCENE0_Pre_Loader", "TaptoPlay", "SCENE1_Main_Menu", "SCENE2_Select_Player",
                     "SCENE3_Select_Opponent", "SCENE4_Football_Match"}));
  EXPECT_EQ(game.store().getString("privacyPolicyConfirmed"), "true");
  EXPECT_EQ(game.store().getString("selected_team_player"), "uniform_chile");
  EXPECT_EQ(game.store().getInt("selected_team_player_id"), 3);
  EXPECT_EQ(game.store().getString("selected_team_opponent"), "uniform_brazil");
  EXPECT_EQ(game.store().getInt("selected_team_opponent_id"), 2);
  // The match wears the choice.
  game.world->frame(kFrame);
  // Follows the choice to its last step: the player's texture must be on the local kit and the
  // opponent's on the visiting one.
  engine::Resources& res = *engine::Resources::of(*game.world);
  EXPECT_EQ(res.load<engine::Material>("materials/kit_local")->mainTexture,
            res.load<engine::Texture>("Textures/uniform_chile"));
  EXPECT_EQ(res.load<engine::Material>("materials/kit_visiting")->mainTexture,
            res.load<engine::Texture>("Textures/uniform_brazil"));
}

}  // namespace
