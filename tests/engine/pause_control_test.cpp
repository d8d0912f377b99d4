/*
 * Drives a pause component through whole world frames and checks three things: the time scale
 * drops to zero, the panel appears, and resuming puts back the scale that was in force before. The
 * toggle arrives by the Escape key, by a button's click or by direct calls. The fixture builds the
 * scene in one batch and runs a frame, so a test starts with the game running and the panel
 * hidden.
 */
#include "engine/ui/pause_control.hpp"

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct PausedMatch : ::testing::Test {
  World world;
  Input& input = Input::install(world);
  GameObject* control = nullptr;
  PauseControl* pause = nullptr;
  GameObject* panel = nullptr;

  PausedMatch() {
    // As a scene is built: references are set before any callback runs.
    world.beginBatch();
    control = &world.createObject("pause");
    pause = &control->addComponent<PauseControl>();
    panel = &world.createObject("paused label");
    pause->pausedPanel = panel;
    world.endBatch();
    world.frame(kFrame);
  }
  // Press and release get a frame apiece, so the release is seen and a later tap counts as a new
  // press.
  void tapBack() {
    input.setKey(Key::Escape, true);
    world.frame(kFrame);
    input.setKey(Key::Escape, false);
    world.frame(kFrame);
  }
};

TEST_F(PausedMatch, BackKeyStopsTimeAndResumesAtTheScaleBefore) {
  EXPECT_FALSE(panel->activeSelf()) << "hidden while the game runs";
  // A scale other than 1 tells restoring the earlier value apart from simply setting 1 on resume.
  world.time().setTimeScale(0.5f);
  tapBack();
  EXPECT_TRUE(pause->paused());
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  EXPECT_TRUE(panel->activeSelf());
  const double before = world.time().time();
  world.frame(kFrame);
  EXPECT_EQ(world.time().time(), before) << "scaled time stands still";

  input.setKey(Key::Escape, true);
  for (int i = 0; i < 3; ++i) world.frame(kFrame);
  EXPECT_FALSE(pause->paused()) << "holding the key toggles once";
  EXPECT_EQ(world.time().timeScale(), 0.5f);
  EXPECT_FALSE(panel->activeSelf());
  input.setKey(Key::Escape, false);
  world.frame(kFrame);
  EXPECT_FALSE(pause->paused());
}

TEST_F(PausedMatch, ButtonTogglesAndTheBackKeyCanBeLeftToOthers) {
  auto& button = control->addComponent<Button>();
  button.onClick.add([this] { pause->togglePause(); });
  pause->backKeyToggles = false;
  tapBack();
  EXPECT_FALSE(pause->paused());
  button.click();
  EXPECT_TRUE(pause->paused());
  button.click();
  EXPECT_FALSE(pause->paused());
  EXPECT_EQ(world.time().timeScale(), 1.0f);
}

TEST_F(PausedMatch, LeavingWhilePausedGivesTimeBack) {
  pause->pause();
  ASSERT_EQ(world.time().timeScale(), 0.0f);
  world.destroy(*control);
  world.frame(kFrame);
  EXPECT_EQ(world.time().timeScale(), 1.0f) << "the next scene must not start frozen";

  // A menu that had already stopped time keeps it stopped.
  GameObject& again = world.createObject("pause again");
  PauseControl& second = again.addComponent<PauseControl>();
  // The scale is zero before pause(), so zero is the value remembered and resume() must give zero
  // back, not 1.
  world.time().setTimeScale(0.0f);
  second.pause();
  second.resume();
  EXPECT_EQ(world.time().timeScale(), 0.0f);
}

}  // namespace
