/*
 * Checks that switch values answered by a reference server decide which ad placements the boot
 * sequence asks for. One helper builds a world with the game's systems, lets a switch holder
 * finish its fetch, then runs the boot scene to the main menu and returns the Show calls a
 * recording manager received. The test runs it twice, against a live server that turns one switch
 * off and then with that server stopped, and compares the two lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "engine/animation/animation_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/frontend_autoplay.hpp"
#include "game/game_systems.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "tests/platform/services_test_support.hpp"

namespace {

using Strings = std::vector<std::string>;

// The committed boot scene and the splash after it, with the switch holder the deployment
// authors (every placement on) and an ad manager that records what reaches it. The holder's
// chain is given its time before the boot scene starts, so what the splash asks for shows the
// switch values the chain left.
Strings bootPlacements(const std::string& url, int& chainErrors) {
  montest::LogCapture log;
  // The record is shared by the whole process and this helper runs twice in one test, so calls
  // left from the first run would be counted in the second.
  montest::calls().clear();
  montest::FakePlatform platform;
  engine::ComponentRegistry registry;
  registerGameComponents(registry);
  svctest::ServicesWorld w(svctest::online(url, 1.0));
  engine::World& world = w.world;
  engine::Input::install(world);
  engine::PhysicsWorld::install(world);
  engine::UiSystem::install(world);
  engine::AnimationSystem::install(world);
  engine::Resources::install(world, NUTMEG_ASSET_DIR);
  engine::AudioSystem::install(world).clips().setRoot(NUTMEG_ASSET_DIR);
  auto& scenes = engine::SceneManager::install(world, registry,
                                               std::filesystem::path(NUTMEG_ASSET_DIR) / "scenes");
  FrontendAutoplay::install(world, {}, {});

  world.beginBatch();
  auto& holderObject = world.createObject("Ad Services");
  world.dontDestroyOnLoad(holderObject);
  auto& holder = holderObject.addComponent<RemoteConfigHandler>();
  for (bool RemoteConfigHandler::*f :
       {&RemoteConfigHandler::BannerAd, &RemoteConfigHandler::InterstitialAd,
        &RemoteConfigHandler::RewardedAd, &RemoteConfigHandler::RewardedInterstitialAd,
        &RemoteConfigHandler::AppOpenAd, &RemoteConfigHandler::MRECAd})
    holder.*f = true;
  holderObject.addComponent<montest::RecordingManager>();
  world.endBatch();
  // Ends on success or on a logged chain error, so a failed fetch also lets the run go on. EXPECT
  // is used because gtest's fatal ASSERT macros need a function that returns void.
  EXPECT_GE(w.runUntil([&] {
    return holder.isInitialized || svctest::logged(log, "RemoteConfigHandler: ");
  }),
            0);
  // Counted before the boot scene, whose own holder (if it has one) is a duplicate of this one.
  chainErrors = svctest::countLogged(log, "RemoteConfigHandler: ");

  std::string error;
  EXPECT_TRUE(scenes.loadSceneNow(0, &error)) << error;
  // At most 1200 frames of 1/60 s, which is 20 seconds of game time, to reach the menu.
  for (int i = 0; i < 20 * 60 && scenes.activeSceneName() != "SCENE1_Main_Menu"; ++i)
    world.frame(1.0f / 60.0f);
  EXPECT_EQ(scenes.activeSceneName(), "SCENE1_Main_Menu");
  Strings placements;
  // Load and Hide calls are dropped. The 8 characters cut are "manager ", so "manager
  // ShowAppOpenAd" comes back as "ShowAppOpenAd".
  for (const auto& c : montest::calls())
    if (c.starts_with("manager Show")) placements.push_back(c.substr(8));
  // Instance is static while the holder lives in this function's world, so the pointer is cleared
  // before that world goes.
  RemoteConfigHandler::Instance = nullptr;
  return placements;
}

bool has(const Strings& s, const std::string& v) {
  return std::find(s.begin(), s.end(), v) != s.end();
}

TEST(BootSwitches, BannerAdFalseFromTheServerTakesTheTopBannersAwayAndNothingElse) {
  montest::TempFolder folder;
  svctest::ReferenceServer server(folder.path, {{"switches", {{"BannerAd", false}}}});
  ASSERT_TRUE(server.running());
  int errors = -1;
  const Strings served = bootPlacements(server.url(), errors);
  EXPECT_FALSE(has(served, "ShowTopLeftBannerAd")) << ::testing::PrintToString(served);
  EXPECT_FALSE(has(served, "ShowTopRightBannerAd")) << ::testing::PrintToString(served);
  EXPECT_TRUE(has(served, "ShowAppOpenAd")) << ::testing::PrintToString(served);
  EXPECT_EQ(errors, 0);

  // Same address with nothing answering: the chain logs one error and the authored values stay, so
  // BannerAd is still true.
  server.stop();
  const Strings authored = bootPlacements(server.url(), errors);
  EXPECT_TRUE(has(authored, "ShowTopLeftBannerAd")) << ::testing::PrintToString(authored);
  EXPECT_TRUE(has(authored, "ShowTopRightBannerAd"));
  EXPECT_TRUE(has(authored, "ShowAppOpenAd"));
  EXPECT_EQ(errors, 1);
  // Sorting drops the order but keeps duplicates, so the authored run must hold each top banner
  // exactly once.
  Strings others = served;
  others.insert(others.end(), {"ShowTopLeftBannerAd", "ShowTopRightBannerAd"});
  std::sort(others.begin(), others.end());
  Strings all = authored;
  std::sort(all.begin(), all.end());
  EXPECT_EQ(others, all) << "a placement other than the top banners changed";
}

}  // namespace
