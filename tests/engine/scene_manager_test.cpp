/*
 * Drives a SceneManager through scene changes and checks which scene is active, which objects live
 * on and which callbacks run. Tests first boot scene 0, whose "Services" object survives later
 * loads, and then ask for others by name or build position. A request made between frames takes
 * effect at once, while one made inside a frame waits for its end, so tests place code in a Hook
 * on the survivor to act from within the game. The last part checks the build list, which maps
 * positions to scene names.
 */
#include "engine/scene/scene_manager.hpp"

#include <gtest/gtest.h>

#include "tests/engine/scene_test_support.hpp"

using engine::BuildList;
using engine::ComponentRegistry;
using engine::GameObject;
using engine::SceneError;
using engine::SceneManager;
using engine::World;
using scenetest::dataDir;
using scenetest::log;
using scenetest::Probe;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SceneManagerTest : public ::testing::Test {
 protected:
  // The scenes reference is bound before this body runs, so the manager is installed with an empty
  // registry. The types and the prefab folder are set here, ahead of the first load.
  SceneManagerTest() {
    scenetest::registerTestComponents(registry);
    scenes.setPrefabDir(dataDir() / "prefabs");
    log().clear();
  }

  // Clears the log after loading, so tests that compare it see only the callbacks that follow the
  // boot.
  void boot() {
    std::string error;
    ASSERT_TRUE(scenes.loadSceneNow(0, &error)) << error;
    log().clear();
  }

  // Looked up by name each time and not cached, so it also tells whether the object is still there
  // after a load.
  GameObject* survivor() const { return world.find("Services"); }
  // Reuses the hook if there is one, so a test can set and reset update without stacking up
  // components. It sits on the survivor because a hook in the replaced scene would vanish with it.
  scenetest::Hook& hook() {
    if (auto* h = survivor()->getComponent<scenetest::Hook>()) return *h;
    return survivor()->addComponent<scenetest::Hook>();
  }

  World world;
  ComponentRegistry registry;
  // Only a reference: the manager belongs to the world it was installed in, and installing again
  // returns the same one. Needs world and registry, so it is declared after them.
  SceneManager& scenes = SceneManager::install(world, registry, dataDir());
};

TEST_F(SceneManagerTest, LoadsByNameAndByBuildPosition) {
  EXPECT_EQ(SceneManager::of(world), &scenes);
  EXPECT_EQ(&SceneManager::install(world, registry, dataDir()), &scenes);
  EXPECT_EQ(scenes.buildCount(), 4);
  EXPECT_EQ(scenes.sceneNameAt(2), "Match");
  // Positions run from 0 to 3, so 4 is the first one past the end and gives an empty name instead
  // of an error.
  EXPECT_EQ(scenes.sceneNameAt(4), "");
  EXPECT_EQ(scenes.sceneCount(), 0);
  EXPECT_EQ(scenes.activeBuildPosition(), -1);

  boot();
  EXPECT_EQ(scenes.sceneCount(), 1);
  EXPECT_EQ(scenes.activeSceneName(), "Boot");
  EXPECT_EQ(scenes.activeBuildPosition(), 0);

  // 30 frames of 1/60 s are 0.5 s. Asking for more than 0.4 leaves room for rounding and makes the
  // reset to zero below meaningful.
  for (int i = 0; i < 30; ++i) world.frame(kFrame);
  EXPECT_GT(world.time().timeSinceSceneLoad(), 0.4);
  // sceneCount() counts loaded scenes, not entries of the build list. With one scene loaded this
  // asks for position 1 + 1 = 2, which is "Match".
  scenes.loadScene(scenes.sceneCount() + 1);
  EXPECT_EQ(scenes.activeSceneName(), "Match") << "between frames a load happens at once";
  EXPECT_EQ(scenes.activeBuildPosition(), 2);
  EXPECT_EQ(scenes.sceneCount(), 1);
  EXPECT_EQ(world.time().timeSinceSceneLoad(), 0.0);
  EXPECT_NE(world.find("Pitch"), nullptr);
  EXPECT_EQ(world.find("Splash"), nullptr);

  scenes.loadScene("hierarchy");
  EXPECT_EQ(scenes.activeSceneName(), "hierarchy");
  EXPECT_EQ(scenes.activeBuildPosition(), -1) << "a scene outside the build list has no position";
  // The scene does contain this child, but World::find compares object names and does not walk
  // paths.
  EXPECT_EQ(world.find("Pitch/GoalLocal"), nullptr);
  EXPECT_NE(world.find("Referee"), nullptr);
}

TEST_F(SceneManagerTest, SurvivorKeepsItsChildrenAndState) {
  boot();
  GameObject* services = survivor();
  ASSERT_NE(services, nullptr);
  Probe* audio = world.find("Audio")->getComponent<Probe>();
  for (int i = 0; i < 3; ++i) world.frame(kFrame);
  // Set only at run time, so a survivor rebuilt from its file would not have it.
  audio->count = 7;

  scenes.loadScene("Menu");
  // The old scene is fully disabled and destroyed before the new one is created, and neither
  // survivor shows up in the log.
  EXPECT_EQ(log(), (std::vector<std::string>{"disable splash", "destroy splash", "create menu",
                                             "enable menu"}));
  EXPECT_EQ(survivor(), services);
  EXPECT_EQ(world.find("Audio")->getComponent<Probe>(), audio);
  EXPECT_EQ(audio->count, 7);
  EXPECT_EQ(world.find("Menu")->getComponent<Probe>()->target, world.find("Audio"))
      << "a new scene may refer to a survivor";

  world.frame(kFrame);
  // Three frames before the load and one after it make 4, so the survivor's count was not
  // restarted.
  EXPECT_EQ(services->getComponent<scenetest::Survivor>()->frames, 4);
  // The three are Services, Audio and the menu's object.
  EXPECT_EQ(world.objects(true).size(), 3u);
  EXPECT_EQ(world.objects(true).front(), services) << "survivors stay first in scene order";
}

TEST_F(SceneManagerTest, LoadAskedForDuringAFrameHappensAtItsEndAndTheLastRequestWins) {
  boot();
  bool splashDuringFrame = false;
  // Both requests come from inside a frame, so they are only noted. Splash is looked up after them
  // to show that nothing has been torn down yet.
  hook().update = [&](scenetest::Hook&) {
    scenes.loadScene("Match");
    scenes.loadScene(1);
    splashDuringFrame = world.find("Splash") != nullptr;
  };
  world.frame(kFrame);
  // The callback holds references to locals of this test, so it is taken off as soon as its frame
  // is over.
  hook().update = nullptr;

  EXPECT_TRUE(splashDuringFrame);
  EXPECT_EQ(scenes.activeSceneName(), "Menu");
  EXPECT_EQ(world.find("Splash"), nullptr);
  EXPECT_EQ(log(), (std::vector<std::string>{"disable splash", "destroy splash", "create menu",
                                             "enable menu"}))
      << "the overruled scene was never built";
}

TEST_F(SceneManagerTest, SceneAskingForAnotherOnEnableIsFollowedRightAfter) {
  boot();
  std::string error;
  // Returns only when the scene asked for by the first one is active too, so the caller finds
  // "Menu" without running a frame.
  EXPECT_TRUE(scenes.loadSceneNow("Forward", &error)) << error;
  EXPECT_EQ(scenes.activeSceneName(), "Menu");
  EXPECT_EQ(world.find("Forwarder"), nullptr);
  // The forwarder goes through its whole life, enable included, before it is disabled and
  // destroyed. The second load does not cut into the callbacks of the first.
  EXPECT_EQ(log(), (std::vector<std::string>{"disable splash", "destroy splash", "create forwarder",
                                             "enable forwarder", "disable forwarder",
                                             "destroy forwarder", "create menu", "enable menu"}));
}

// Each failing request is made twice, once directly with an error text and once from inside a
// frame. Both must leave the current scene untouched, so the rows can share a single boot.
TEST_F(SceneManagerTest, FailedLoadKeepsTheCurrentScene) {
  struct Case {
    const char* scene;
    int position;  // used when the name is empty
    const char* error;
  };
  const Case cases[] = {
      {"broken_dangling_reference", 0,
       "broken_dangling_reference.json: object 'Pitch/GoalLocal', field 'Probe.target'"},
      // The scene being replaced is out of sight of the next one's references.
      {"RefersToOld", 0, "RefersToOld.json: object 'Late', field 'Probe.target'"},
      {"Nowhere", 0, "Nowhere.json: file not found"},
      {"", 9, "build_list.json: no scene at build position 9"},
      {"", -1, "no scene at build position -1"},
      // A name is a file inside the asset folder, never one outside it.
      {"../../../../../../../../../../etc/passwd", 0, "lies outside the asset folder"},
      {"/etc/passwd", 0, "lies outside the asset folder"},
  };
  boot();
  // Comparing this address later tells a scene that was never touched from one that was torn down
  // and built again.
  GameObject* splash = world.find("Splash");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    std::string error;
    const bool ok = std::string(c.scene).empty() ? scenes.loadSceneNow(c.position, &error)
                                                 : scenes.loadSceneNow(c.scene, &error);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;

    // The same request from inside the game only logs.
    hook().update = [&](scenetest::Hook&) {
      if (std::string(c.scene).empty()) {
        scenes.loadScene(c.position);
      } else {
        scenes.loadScene(c.scene);
      }
    };
    world.frame(kFrame);
    hook().update = nullptr;

    EXPECT_EQ(scenes.activeSceneName(), "Boot");
    EXPECT_EQ(world.find("Splash"), splash);
    // Services, Audio and Splash, with inactive objects counted too.
    EXPECT_EQ(world.objects(true).size(), 3u);
    EXPECT_TRUE(log().empty()) << "neither scene saw a callback";
  }
}

// Other failures are found before the current scene is given up. A callback can only run after
// that, so here the scene is rebuilt instead of kept, and the test looks for Splash by name and
// not by its old address.
TEST_F(SceneManagerTest, CallbackThatThrowsWhileLoadingFailsTheLoadAndTheCurrentSceneComesBack) {
  boot();
  std::string error;
  EXPECT_FALSE(scenes.loadSceneNow("broken_callback", &error));
  EXPECT_NE(
      error.find("broken_callback.json: component 'Faulty' on object 'Bad' failed in onCreate"),
      std::string::npos)
      << error;
  // The scene it would have replaced was already gone when the callback ran: it is built again.
  EXPECT_EQ(scenes.activeSceneName(), "Boot");
  EXPECT_NE(world.find("Splash"), nullptr);
  // Searches inactive objects as well, so no remains of the failed scene can hide.
  EXPECT_EQ(world.find("Bad", true), nullptr);
  EXPECT_EQ(world.find("Fine", true), nullptr);

  // The same from inside the game; the game goes on in the current scene.
  hook().update = [&](scenetest::Hook&) { scenes.loadScene("broken_callback"); };
  world.frame(kFrame);
  hook().update = nullptr;
  EXPECT_EQ(scenes.activeSceneName(), "Boot");
  EXPECT_NE(world.find("Splash"), nullptr);
  EXPECT_EQ(world.find("Bad", true), nullptr);
  // One more frame and a normal load show that neither failure left the world or the manager stuck
  // in the middle of a load.
  world.frame(kFrame);
  EXPECT_TRUE(scenes.loadSceneNow("Menu", &error)) << error;
}

TEST_F(SceneManagerTest, LoadAtOnceIsRefusedDuringAFrame) {
  boot();
  // Both start with values that would fail the checks below, so the test cannot pass if the hook
  // never ran.
  std::string error = "unset";
  bool ok = true;
  hook().update = [&](scenetest::Hook&) { ok = scenes.loadSceneNow("Menu", &error); };
  world.frame(kFrame);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("during a frame"), std::string::npos) << error;
  EXPECT_EQ(scenes.activeSceneName(), "Boot");
}

TEST(BuildListTest, MalformedListsAreRefusedNamingTheEntry) {
  try {
    BuildList::read(dataDir() / "broken_build_list.json");
    ADD_FAILURE() << "read without error";
  } catch (const SceneError& e) {
    EXPECT_EQ(e.field(), "scenes[1]");
    EXPECT_NE(std::string(e.what()).find("broken_build_list.json"), std::string::npos);
  }
  struct Case {
    std::vector<std::string> names;
    const char* field;
  };
  // A repeated name is reported at its second place: the "Boot" at index 2 clashes with the one at
  // index 0. An empty name is reported at its own index.
  const Case cases[] = {
      {{"Boot", "Menu", "Boot"}, "scenes[2]"},
      {{"Boot", ""}, "scenes[1]"},
  };
  for (const auto& c : cases) {
    try {
      BuildList list(c.names, "list.json");
      ADD_FAILURE() << c.field;
    } catch (const SceneError& e) {
      EXPECT_EQ(e.field(), c.field);
      EXPECT_EQ(e.file(), "list.json");
    }
  }
  // The source name may be left out; it serves to label errors.
  const BuildList list({"Boot", "Menu"});
  // Lookups do not throw. An unknown name gives -1, and -1 in turn gives an empty name, so the two
  // results fit together.
  EXPECT_EQ(list.positionOf("Menu"), 1);
  EXPECT_EQ(list.positionOf("Match"), -1);
  EXPECT_EQ(list.nameAt(-1), "");
}

// Scenes can be asked for by number, so inserting or moving an entry changes what existing numbers
// load. This pins the shipped order.
TEST(BuildListTest, GameListNamesTheScenesInTheirPositions) {
  const BuildList list =
      BuildList::read(std::filesystem::path(NUTMEG_ASSET_DIR) / "scenes" / "build_list.json");
  const std::vector<std::string> expected = {"SCENE0_Pre_Loader",      "TaptoPlay",
                                             "SCENE1_Main_Menu",       "SCENE2_Select_Player",
                                             "SCENE3_Select_Opponent", "SCENE4_Football_Match"};
  // Fatal, because the loop uses the list's positions to index expected.
  ASSERT_EQ(list.count(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.count(); ++i)
    EXPECT_EQ(list.nameAt(i), expected[static_cast<size_t>(i)]);
}

}  // namespace
