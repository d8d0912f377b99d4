/*
 * Boots a small scene over a temporary store file and checks when the privacy page appears and
 * when the loading bar starts. SetUp writes the scenes and the build list, launch() builds a world
 * over them and runs one frame, and the tests then read the page, the stored confirmation and
 * calls(), the log that the recording components share. The store file and that log both outlive a
 * launch, so a test clears the log between launches and relies on the store to carry the user's
 * answer over.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_registration.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/ui/button.hpp"
#include "monetisation/ad_controller.hpp"
#include "monetisation/monetisation_registration.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

using montest::calls;
using Strings = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Stands in for the front end's boot loading bar: the facade only enables it.
class LoadingBarProbe : public engine::Component {
 protected:
  // Enabling is the one thing recorded, so an empty calls() shows that the bar never started.
  void onEnable() override { calls().push_back("loading bar enabled"); }
};

// The boot scene as the game lays it out: the facade, its privacy page with a continue button
// bound to the facade, the loading bar (disabled until the facade enables it) and a rate pop-up
// that belongs to this scene only.
constexpr const char* kBootScene = R"({
  "objects": [
    {"name": "Facade", "components": [{"type": "AdController", "fields": {
      "LoadingPanel": "LoadingBar", "privacyPage": "PrivacyPage", "rateScript": "RatePopUp"}}]},
    {"name": "PrivacyPage", "active": false, "children": [
      {"name": "Continue", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "/Facade", "component": "AdController", "method": "OnContinueWithPrivacyPolicy"}]}}]}]},
    {"name": "LoadingBar", "components": [{"type": "ImageFillController", "enabled": false}]},
    {"name": "RatePopUp", "components": [{"type": "RecordingRate"}]}
  ]
})";

class PrivacyFlowTest : public ::testing::Test {
 protected:
  montest::FakePlatform fakes;
  montest::TempFolder folder;
  engine::ComponentRegistry registry;

  void SetUp() override {
    calls().clear();
    engine::registerEngineComponents(registry);
    registerMonetisationComponents(registry);
    registry.add<LoadingBarProbe>("ImageFillController");
    registry.add<montest::RecordingRate>("RecordingRate");
    // The folder has to exist before write() runs, because an ofstream does not create directories
    // and would fail silently.
    std::filesystem::create_directories(folder.path / "scenes");
    write("Boot.json", kBootScene);
    write("TaptoPlay.json", R"({"objects": [{"name": "Splash"}]})");
    buildList({"Boot", "TaptoPlay"});
  }

  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is complete before a
    // launch reads it. A file of the same name is replaced, which lets a test override what SetUp
    // wrote.
    std::ofstream(folder.path / "scenes" / name) << text;
  }
  void buildList(const Strings& scenes) {
    std::string list = R"({"scenes": [)";
    // Names go in unescaped, with a comma before each one but the first: Boot and TaptoPlay give
    // {"scenes": ["Boot", "TaptoPlay"]}.
    for (size_t i = 0; i < scenes.size(); ++i) list += (i > 0 ? ", \"" : "\"") + scenes[i] + "\"";
    write("build_list.json", list + "]}");
  }

  /// One run of the game: a fresh world over the same store file, booted into "Boot".
  struct Launch {
    engine::World world;
    engine::SceneManager* scenes = nullptr;
    AdController* facade() const { return AdController::instance; }
    engine::GameObject& page() const { return *world.find("PrivacyPage", true); }
  };
  std::unique_ptr<Launch> launch() {
    auto run = std::make_unique<Launch>();
    // The store is installed before the scene loads, so the facade can read the confirmation while
    // it boots.
    engine::PreferenceService::install(run->world, folder.path / "prefs.db");
    run->scenes = &engine::SceneManager::install(run->world, registry, folder.path / "scenes");
    std::string error;
    // ASSERT would not compile here because the function returns a value, so a failed load is
    // reported and the run is still handed back.
    EXPECT_TRUE(run->scenes->loadSceneNow("Boot", &error)) << error;
    run->world.frame(kFrame);
    return run;
  }
  std::string confirmed(const Launch& run) const {
    return engine::PreferenceService::of(run.world).getString("privacyPolicyConfirmed");
  }
};

TEST_F(PrivacyFlowTest, FirstLaunchAsksOnceAndLaterLaunchesGoStraightToTheLoadingBar) {
  {
    auto first = launch();
    EXPECT_TRUE(first->page().activeSelf());
    EXPECT_EQ(calls(), Strings{}) << "the bar waits for the user";
    EXPECT_EQ(confirmed(*first), "");

    engine::GameObject* button = first->world.find("Continue");
    ASSERT_NE(button, nullptr);
    button->getComponent<engine::Button>()->click();
    EXPECT_FALSE(first->page().activeSelf());
    EXPECT_EQ(confirmed(*first), "true");
    EXPECT_EQ(calls(), Strings{"loading bar enabled"});
  }
  calls().clear();
  // The first world is gone by now, so this launch can know the answer from the store file alone.
  auto second = launch();
  EXPECT_FALSE(second->page().activeSelf());
  EXPECT_EQ(calls(), Strings{"loading bar enabled"});
}

TEST_F(PrivacyFlowTest, AnythingButTheExactConfirmationShowsThePageAgain) {
  for (const char* stored : {"false", "TRUE", "true ", "1"}) {
    SCOPED_TRACE(stored);
    calls().clear();
    {
      // The store closes at the end of this block, before launch() opens the same file.
      engine::PreferenceStore store(folder.path / "prefs.db");
      store.setString("privacyPolicyConfirmed", stored);
    }
    auto run = launch();
    EXPECT_TRUE(run->page().activeSelf());
    EXPECT_EQ(calls(), Strings{});
  }
}

TEST_F(PrivacyFlowTest, ASingleSceneBuildShowsNeitherPageNorBar) {
  // Replaces the two-scene list from SetUp. Nothing is confirmed in the store, so with two scenes
  // the page would have opened.
  buildList({"Boot"});
  auto run = launch();
  EXPECT_FALSE(run->page().activeSelf());
  EXPECT_EQ(calls(), Strings{});
  ASSERT_NE(run->facade(), nullptr) << "the facade still serves placements";
  EXPECT_EQ(fakes.appState.listenerCount(), 2);
}

TEST_F(PrivacyFlowTest, FacadeOutlivesItsBootSceneButNotTheReferencesIntoIt) {
  auto run = launch();
  AdController* facade = run->facade();
  ASSERT_NE(facade, nullptr);
  facade->CheckRateGame();
  EXPECT_EQ(calls(), Strings{"rate CheckRateToShow"});

  calls().clear();
  std::string error;
  ASSERT_TRUE(run->scenes->loadSceneNow("TaptoPlay", &error)) << error;
  EXPECT_EQ(AdController::instance, facade);
  EXPECT_NE(run->world.find("Facade"), nullptr);
  // The flag is the one page() uses to reach an inactive object, so a pop-up that was merely
  // hidden would still be found.
  EXPECT_EQ(run->world.find("RatePopUp", true), nullptr);
  // Both calls go through references that the boot scene filled in. Their objects are destroyed,
  // so the facade has to notice that and do nothing.
  facade->CheckRateGame();
  facade->OnContinueWithPrivacyPolicy();
  EXPECT_EQ(calls(), Strings{}) << "the rate pop-up and the loading bar went with the boot scene";
}

TEST_F(PrivacyFlowTest, LoadingPanelOnAnObjectWithoutTheLoadingBarIsASceneError) {
  write("Boot.json", R"({"objects": [
    {"name": "Facade", "components": [{"type": "AdController", "fields": {"LoadingPanel": "Plain"}}]},
    {"name": "Plain"}]})");
  // Built by hand because launch() expects the scene to load.
  engine::World world;
  engine::SceneManager& scenes =
      engine::SceneManager::install(world, registry, folder.path / "scenes");
  std::string error;
  EXPECT_FALSE(scenes.loadSceneNow("Boot", &error));
  EXPECT_NE(error.find("Boot.json"), std::string::npos) << error;
  EXPECT_NE(error.find("AdController.LoadingPanel"), std::string::npos) << error;
  EXPECT_NE(error.find("carries no ImageFillController"), std::string::npos) << error;
}

}  // namespace
