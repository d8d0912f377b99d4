/*
 * Runs the frontend's back key handling and its scene error screen inside a test world, stepping
 * frames by hand. Input and scene loads are given first and take effect in the frames run after
 * them, so the frame calls between an action and its check are part of each test. The error screen
 * is followed from a failed load through the message and the log line to both of its ways out.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "frontend/back_key_navigation.hpp"
#include "frontend/scene_error_screen.hpp"
#include "tests/frontend/frontend_test_support.hpp"

namespace {

// Holds the key for one frame and releases it for another. Without the second frame, the next call
// would look like the same key still held.
void pressBack(fetest::FrontendWorld& f) {
  f.input->setKey(engine::Key::Escape, true);
  f.frames(1);
  f.input->setKey(engine::Key::Escape, false);
  f.frames(1);
}

TEST(BackKeyNavigation, ClosesTheLastOpenPanelFirstAndOnlyThenGoesBack) {
  fetest::FrontendWorld f;
  engine::GameObject& screen = f.world.createObject("Screen");
  engine::GameObject& settings = f.world.createObject("Settings", &screen);
  engine::GameObject& exit = f.world.createObject("Exit", &screen);
  int backs = 0;
  f.add<BackKeyNavigation>(screen, [&](BackKeyNavigation& b) {
    // Order matters: the last entry that is open closes first, so Exit goes before Settings. The
    // back event fires only once both are closed.
    b.panels = {&settings, &exit};
    b.onBack.add([&] { ++backs; });
  });
  f.frames(1);
  pressBack(f);
  EXPECT_FALSE(exit.activeSelf());
  EXPECT_TRUE(settings.activeSelf());
  EXPECT_EQ(backs, 0);
  pressBack(f);
  EXPECT_FALSE(settings.activeSelf());
  EXPECT_EQ(backs, 0);
  pressBack(f);
  EXPECT_EQ(backs, 1);
  // Held down, the key goes back once.
  f.input->setKey(engine::Key::Escape, true);
  f.frames(5);
  f.input->setKey(engine::Key::Escape, false);
  f.frames(1);
  EXPECT_EQ(backs, 2);
}

// Returns the first object with that name, or null. The callers use the result unchecked, so the
// name must be exactly the one the screen gives its button.
engine::GameObject* errorButton(fetest::FrontendWorld& f, const std::string& name) {
  for (engine::GameObject* o : f.world.objects(true))
    if (o->name() == name) return o;
  return nullptr;
}

TEST(SceneErrorScreen, AFailedLoadShowsTheSceneAndItsFileAndLeadsToTheMainMenuOrOut) {
  fetest::FrontendWorld f;
  montest::LogCapture log;
  scene_error_screen::install(f.world);
  f.writeScene("Broken", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  // Two ways to fail: the first scene has no file, and the second has a file with an unknown
  // component type. Both must lead to the same screen.
  for (const char* scene : {"SCENE9_Missing", "Broken"}) {
    SCOPED_TRACE(scene);
    f.scenes->loadScene(scene);
    f.frames(1);
    engine::GameObject* screen = f.world.find("Scene Error Screen");
    ASSERT_NE(screen, nullptr);
    std::string shown;
    for (engine::Text* t : screen->getComponentsInChildren<engine::Text>())
      if (t->text.find("could not be loaded") != std::string::npos) shown = t->text;
    EXPECT_NE(shown.find(std::string("scenes/") + scene + ".json"), std::string::npos) << shown;
    // The capture keeps the lines of both rounds, so they are filtered by scene name; otherwise
    // the second round would count the first one's line too.
    const auto logged = std::count_if(log.lines().begin(), log.lines().end(), [&](const auto& l) {
      return l.find("Scene error screen") != std::string::npos &&
             l.find(scene) != std::string::npos;
    });
    EXPECT_EQ(logged, 1);

    errorButton(f, "Error Main Menu Button")->getComponent<engine::Button>()->click();
    f.frames(1);
    EXPECT_EQ(f.activeScene(), "SCENE1_Main_Menu");
    // The screen is hidden, not destroyed, by the change of scene, so the pointer found earlier is
    // still usable here.
    EXPECT_FALSE(screen->activeSelf());
  }
  EXPECT_FALSE(f.world.quitRequested());
  // Fails once more after the screen was dismissed, which shows that it can come up again before
  // the other button is tried.
  f.scenes->loadScene("SCENE9_Missing");
  f.frames(1);
  errorButton(f, "Error Quit Button")->getComponent<engine::Button>()->click();
  EXPECT_TRUE(f.world.quitRequested());
}

}  // namespace
