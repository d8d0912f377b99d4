/*
 * Runs the settings screen inside the real game systems and scenes, from the main menu and from
 * the pause menu. Input goes in as keys, physical presses and touches; each effect is then checked
 * where it lands: the preference store, MatchSettings, the sound sources, the input bindings or
 * the match clock. SettingsGame must be launched before anything else is called, as launch creates
 * the world and the input that the other helpers use. Its store file outlives a launch, so
 * launching twice stands for closing and reopening the game.
 */
#include "frontend/settings_screen.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/game_settings_service.hpp"
#include "frontend/sound_manager.hpp"
#include "frontend/toggle_music.hpp"
#include "game/game_systems.hpp"
#include "match/match_clock.hpp"
#include "match/match_settings.hpp"
#include "tests/frontend/frontend_test_support.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

namespace {

using engine::Key;

constexpr float kFrame = 1.0f / 60.0f;

/// The game as the application builds it over the committed scenes and a store file of its own,
/// driven only through the input system: keys, presses of the device, touches.
struct SettingsGame {
  // Members are destroyed in reverse order, so the world goes first, while the registry, the
  // folder holding its store file and the platform still exist.
  montest::FakePlatform platform;
  montest::TempFolder folder;
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::World> world;
  engine::Input* input = nullptr;

  SettingsGame() { registerGameComponents(registry); }

  void launch(const std::string& scene) {
    // The old world is gone before the new one opens the same prefs.db, as between two runs of the
    // game. References and pointers taken from the old world, settings() included, are no longer
    // valid after this.
    world.reset();
    world = std::make_unique<engine::World>();
    GameSystemsOptions options;
    options.assets = NUTMEG_ASSET_DIR;
    options.prefs = folder.path / "prefs.db";
    // The input system belongs to the world just made, so the pointer is renewed with each launch.
    input = &installGameSystems(*world, std::move(options)).input;
    auto& scenes = engine::SceneManager::install(
        *world, registry, std::filesystem::path(NUTMEG_ASSET_DIR) / "scenes");
    std::string error;
    ASSERT_TRUE(scenes.loadSceneNow(scene, &error)) << error;
    frames(3);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kFrame);
  }
  engine::GameObject& object(const std::string& name) {
    engine::GameObject* o = world->find(name);
    // A missing object ends the test with its name in the message instead of a null dereference.
    if (o == nullptr) throw std::runtime_error("no active object named " + name);
    return *o;
  }
  /// A finger down and up on the middle of the widget.
  void tap(engine::GameObject& o) {
    // The rectangle is x, y, width, height: {100, 50, 40, 20} is touched at (120, 60).
    const glm::vec4 r = o.getComponent<engine::RectLayout>()->screenRect();
    const glm::vec2 at{r.x + r.z / 2.0f, r.y + r.w / 2.0f};
    input->beginTouch(1, at);
    frames(1);
    input->endTouch(1, at);
    frames(2);
  }
  void tap(const std::string& name) { tap(object(name)); }
  // Only direct children are searched, which tells apart widgets that share a name, such as the
  // "Less Button" of each settings row.
  static engine::GameObject& child(engine::GameObject& parent, const std::string& name) {
    for (engine::Transform* t : parent.transform().children()) {
      if (t->gameObject().name() == name) return t->gameObject();
    }
    throw std::runtime_error(parent.name() + " has no child " + name);
  }
  void key(Key k) {
    input->setKey(k, true);
    frames(1);
    input->setKey(k, false);
    frames(1);
  }
  /// A key of the keyboard that the game does not otherwise know, as the window reports it.
  void press(engine::PhysicalKey control) {
    // This reports the physical control itself, which a row waiting for a new binding listens for,
    // whereas key() sets one of the game's own keys.
    input->notePhysicalPress(control);
    frames(1);
  }
  engine::PreferenceStore& store() { return engine::PreferenceService::of(*world); }
  // Inactive objects are included, so the screen can also be asked about while it is closed.
  SettingsScreen& screen() { return *world->findObjectOfType<SettingsScreen>(true); }
  const GameSettings& settings() { return GameSettingsService::of(*world)->settings(); }
};

constexpr engine::PhysicalKey keyJ{engine::BindDevice::Keyboard, SDL_SCANCODE_J};
constexpr engine::PhysicalKey keyEscape{engine::BindDevice::Keyboard, SDL_SCANCODE_ESCAPE};

TEST(SettingsScreen, FromTheMainMenuTheKeysChangeTheMatchAndTheBackKeyLeavesOneScreenAtATime) {
  SettingsGame g;
  g.launch("SCENE1_Main_Menu");
  g.tap("Settings Button");
  g.tap("More Settings Button");
  ASSERT_TRUE(g.screen().isOpen());
  EXPECT_EQ(g.screen().page(), SettingsScreen::Page::Match);
  // The first row, the match length, has the focus on opening, so Right acts on it without any
  // move.
  EXPECT_EQ(g.screen().focus(), 1);

  g.key(Key::Right);
  EXPECT_EQ(g.store().getInt("MatchMinutes"), 6);
  EXPECT_EQ(MatchSettings::of(*g.world)->matchMinutes(), 6);
  g.key(Key::Down);
  g.key(Key::Left);
  EXPECT_EQ(g.store().getString("Difficulty"), "easy");
  EXPECT_EQ(MatchSettings::of(*g.world)->difficulty(), Difficulty::Easy);
  // Return on a row goes round its values: easy, normal.
  g.key(Key::Return);
  EXPECT_EQ(g.store().getString("Difficulty"), "normal");

  g.key(Key::Escape);
  EXPECT_FALSE(g.screen().isOpen());
  EXPECT_TRUE(g.object("Menu Canvas").activeInHierarchy());
  EXPECT_NE(g.world->find("Settings Panel"), nullptr);
  // No exit question means that the press which closed the screen was not also taken by the menu
  // beneath it; the panel under the screen needs a second press.
  EXPECT_EQ(g.world->find("Exit Panel"), nullptr);
  g.key(Key::Escape);
  EXPECT_EQ(g.world->find("Settings Panel"), nullptr);

  // Kept across launches.
  g.launch("SCENE1_Main_Menu");
  // The value comes from the file this time, since the world that changed it is gone.
  EXPECT_EQ(g.settings().matchMinutes, 6);
  EXPECT_EQ(MatchSettings::of(*g.world)->matchMinutes(), 6);
}

TEST(SettingsScreen, AKeyTakenTwiceIsRefusedWithANoticeAndResetGivesTheDefaultsBack) {
  SettingsGame g;
  g.launch("SCENE1_Main_Menu");
  g.tap("Settings Button");
  g.tap("More Settings Button");
  // Up to the page buttons, over to the keys, down to "Pass".
  g.key(Key::Up);
  // Moving along the page buttons changes the page at once; no Return is needed.
  for (int i = 0; i < 3; ++i) g.key(Key::Right);
  ASSERT_EQ(g.screen().page(), SettingsScreen::Page::Keys);
  g.key(Key::Down);
  g.key(Key::Return);
  EXPECT_NE(g.screen().notice().find("Press a key for Pass"), std::string::npos);
  g.press(keyJ);
  EXPECT_EQ(g.store().getString("Key.pass"), "J");
  // The rest of the game goes on asking for Key::Space; the binding translates the physical J into
  // it.
  EXPECT_EQ(g.input->bindings().keyFor(keyJ), Key::Space);

  // One row down from Pass is Shoot, which now asks for the key that Pass has just taken.
  g.key(Key::Down);
  g.key(Key::Return);
  g.press(keyJ);
  EXPECT_EQ(g.screen().notice(), "J is already the key of Pass; nothing changed");
  EXPECT_FALSE(g.store().hasKey("Key.shoot"));

  // The back key leaves the wait, not the screen.
  g.key(Key::Return);
  // Escape is sent as a physical press because the row is waiting for one. It cancels the wait and
  // is not bound.
  g.press(keyEscape);
  EXPECT_TRUE(g.screen().isOpen());
  // The expected value is the defaults plus Pass on J and nothing else, so neither the refused key
  // nor the abandoned wait may have left a trace.
  EXPECT_EQ(g.settings().bindings, [] {
    engine::KeyBindings b = engine::KeyBindings::defaults();
    b.bind(engine::PlayerAction::Pass, keyJ);
    return b;
  }());

  // Six rows below Shoot lies the one that resets.
  for (int i = 0; i < 6; ++i) g.key(Key::Down);
  g.key(Key::Return);
  // The reset writes the default over the stored J, so the key stays in the store with "Space" as
  // its value.
  EXPECT_EQ(g.store().getString("Key.pass"), "Space");
  EXPECT_EQ(g.settings().bindings, engine::KeyBindings::defaults());
}

// A controller's row waits for a controller's button: a key meanwhile is not taken for it.
TEST(SettingsScreen, AControllersRowTakesTheNextButtonAndNoKey) {
  SettingsGame g;
  g.launch("SCENE1_Main_Menu");
  g.tap("Settings Button");
  g.tap("More Settings Button");
  g.key(Key::Up);
  // One step left from the match page arrives at the controller's page.
  g.key(Key::Left);
  ASSERT_EQ(g.screen().page(), SettingsScreen::Page::Pad);
  g.key(Key::Down);
  // Space opens the wait here, as Return does in the test of the keys.
  g.key(Key::Space);
  g.press(keyJ);
  EXPECT_FALSE(g.store().hasKey("Pad.pass"));
  // The row was not chosen again after the J, so taking this button shows that the wait outlasted
  // the key.
  g.press({engine::BindDevice::Gamepad, SDL_CONTROLLER_BUTTON_Y});
  EXPECT_EQ(g.store().getString("Pad.pass"), "Y");
  EXPECT_EQ(g.screen().notice(), "Pass is now on Y");
  EXPECT_EQ(g.input->bindings().keyFor({engine::BindDevice::Gamepad, SDL_CONTROLLER_BUTTON_Y}),
            Key::Space);
}

TEST(SettingsScreen, TouchesChangeTheVolumesAndTheMuteSwitchStaysInStepWithTheMenus) {
  SettingsGame g;
  g.launch("SCENE1_Main_Menu");
  g.tap("Settings Button");
  // The menu's own switch is looked up while its panel is open and kept, to be compared later with
  // the mute row of the settings screen. Its on position means muted.
  engine::Toggle* musicToggle =
      g.world->findObjectOfType<ToggleMusic>()->gameObject().getComponent<engine::Toggle>();
  ASSERT_FALSE(musicToggle->isOn());
  g.tap("More Settings Button");
  g.tap("Sound Page Button");
  ASSERT_EQ(g.screen().page(), SettingsScreen::Page::Sound);
  // Each tap takes off 10, so three bring the music from 100 to 70 and the single one below brings
  // the effects to 90. The sources get the hundredth part, 0.7 and 0.9.
  for (int i = 0; i < 3; ++i) g.tap(g.child(g.object("Settings Row 1"), "Less Button"));
  g.tap(g.child(g.object("Settings Row 2"), "Less Button"));
  EXPECT_EQ(g.store().getInt("MusicVolume"), 70);
  EXPECT_EQ(g.store().getInt("EffectsVolume"), 90);
  EXPECT_FLOAT_EQ(SoundManager::Instance->musicSource->volume, 0.7f);
  EXPECT_FLOAT_EQ(SoundManager::Instance->sfxSource->volume, 0.9f);
  // Up to 100 and no further.
  for (int i = 0; i < 2; ++i) g.tap(g.child(g.object("Settings Row 2"), "More Button"));
  EXPECT_EQ(g.store().getInt("EffectsVolume"), 100);

  // The mute row flips the menu's own switch, which keeps the store as it always did.
  g.tap("Settings Row 3");
  EXPECT_TRUE(musicToggle->isOn());
  EXPECT_EQ(g.store().getInt("MusicMuted"), 1);
  EXPECT_TRUE(SoundManager::Instance->musicIsMuted());
  g.tap("Settings Back Button");
  EXPECT_FALSE(g.screen().isOpen());
  // Now the other way round: the menu's switch is tapped with the screen closed, and the sound and
  // the store both follow it back to unmuted.
  g.tap(g.child(g.object("Settings Panel"), "Music Toggle"));
  EXPECT_FALSE(SoundManager::Instance->musicIsMuted());
  EXPECT_EQ(g.store().getInt("MusicMuted"), 0);
}

// In the match the pause menu leads to the same screen; the back key closes it and leaves the
// match paused, and a new length takes hold of the running clock at once.
TEST(SettingsScreen, FromThePauseMenuTheLengthChangesTheRunningClockAndBackLeavesItPaused) {
  SettingsGame g;
  g.launch("SCENE4_Football_Match");
  MatchClock* clock = g.world->findObjectOfType<MatchClock>();
  ASSERT_NE(clock, nullptr);
  // The clock's rate at the default length, taken before the change as the yardstick for it.
  const float tuned = clock->TRANSFORM_TIME;
  g.key(Key::Escape);
  ASSERT_NE(g.world->find("Pause Menu"), nullptr);
  g.tap(g.child(g.object("Pause Menu"), "Settings Button"));
  ASSERT_TRUE(g.screen().isOpen());
  g.key(Key::Left);
  EXPECT_EQ(g.settings().matchMinutes, 2);
  // One step left goes from 4 minutes to 2. The same match time has to pass in half the real time,
  // so the rate doubles.
  EXPECT_FLOAT_EQ(clock->TRANSFORM_TIME, tuned * 2.0f);
  g.key(Key::Escape);
  EXPECT_FALSE(g.screen().isOpen());
  EXPECT_NE(g.world->find("Pause Menu"), nullptr);
  // Closing the screen must not restart time; only the second Escape, taken by the pause menu,
  // brings the scale back to 1.
  EXPECT_EQ(g.world->time().timeScale(), 0.0f);
  g.key(Key::Escape);
  EXPECT_EQ(g.world->find("Pause Menu"), nullptr);
  EXPECT_EQ(g.world->time().timeScale(), 1.0f);
}

}  // namespace
