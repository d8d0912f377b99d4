/*
 * Checks game settings at three levels: reading and writing a preference store, laying
 * command-line overrides on top, and the service that applies the result to a world. The loading
 * tests plant raw values in an in-memory store, call GameSettings::load while a LogCapture
 * listens, and compare both the warning and the settings that come out. Storing works by
 * difference: storeChanges gets the settings as they were loaded and writes what has changed
 * since. The service test runs the whole path, from store and overrides to the sound sources and
 * MatchSettings.
 */
#include "frontend/game_settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/store/preference_store.hpp"
#include "frontend/game_settings_service.hpp"
#include "frontend/sound_manager.hpp"
#include "match/match_settings.hpp"
#include "tests/frontend/frontend_test_support.hpp"

namespace {

// Matches a fragment anywhere in a captured line, so the tests pin the key or the reason without
// fixing the whole wording of a warning.
bool warned(const montest::LogCapture& log, const std::string& text) {
  for (const std::string& line : log.lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// A value out of its range, of the wrong type, or a binding that cannot be is refused with a
// warning naming the key, and the default stands; the good values next to it are read.
TEST(GameSettings, StoredValuesOutOfRangeAreRefusedWithAWarningAndTheDefaultUsed) {
  const struct {
    const char* key;
    engine::PreferenceStore::Value value;
  } bad[] = {
      {"MatchMinutes", 5},
      {"MatchMinutes", std::string("4")},
      {"Difficulty", std::string("brutal")},
      {"Difficulty", 2},
      {"MusicVolume", 101},
      {"EffectsVolume", -1},
      {"Fullscreen", 2},
      {"VSync", std::string("yes")},
      {"FrameRateCap", 75},
  };
  for (const auto& c : bad) {
    engine::PreferenceStore store(":memory:");
    // The good neighbour is stored before the bad value, so that in the EffectsVolume case the -1
    // replaces the 40 under the same key.
    store.setInt("EffectsVolume", 40);
    // The type stored is part of the case: MatchMinutes as the text "4" must be refused although
    // the number in it looks plausible.
    if (const int* n = std::get_if<int>(&c.value)) {
      store.setInt(c.key, *n);
    } else {
      store.setString(c.key, std::get<std::string>(c.value));
    }
    montest::LogCapture log;
    const GameSettings s = GameSettings::load(store);
    EXPECT_TRUE(warned(log, std::string("stored ") + c.key)) << c.key;
    GameSettings expected;
    // 40 is expected wherever it survived in the store; in the EffectsVolume case it was
    // overwritten by -1, so the default stands there too.
    if (std::string(c.key) != "EffectsVolume") expected.effectsVolume = 40;
    EXPECT_EQ(s, expected) << c.key;
  }
}

TEST(GameSettings, BindingsThatCannotBeSendTheirDeviceBackToItsDefaults) {
  const struct {
    const char* key;
    const char* name;
    const char* why;
  } bad[] = {
      {"Key.shoot", "No Such Key", "the name of a key"},
      {"Key.shoot", "J", "already the key of pass"},
      {"Key.up", "W", "keeps for itself"},
      {"Pad.shoot", "Back", "keeps for itself"},
  };
  for (const auto& c : bad) {
    engine::PreferenceStore store(":memory:");
    // Both devices start with a valid binding that differs from its default (Space and A), so a
    // device that fell back can be told from one that kept its store. The J also sets up the clash
    // for the case that puts shoot on J.
    store.setString("Key.pass", "J");
    store.setString("Pad.pass", "B");
    store.setString(c.key, c.name);
    montest::LogCapture log;
    const GameSettings s = GameSettings::load(store);
    EXPECT_TRUE(warned(log, c.why)) << c.key << " " << c.name;
    // rfind from position 0 is a test for the prefix. For "Key.up" it is true, so pass must be
    // back on Space while the pad keeps B.
    const bool keyboard = std::string(c.key).rfind("Key.", 0) == 0;
    // The device with the fault is on its defaults; the other keeps what was stored.
    EXPECT_EQ(engine::KeyBindings::name(s.bindings.key(engine::PlayerAction::Pass)),
              keyboard ? "Space" : "J");
    EXPECT_EQ(engine::KeyBindings::name(s.bindings.button(engine::PlayerAction::Pass)),
              keyboard ? "B" : "A");
  }
}

TEST(GameSettings, ChangesAreStoredAndReadBackAsTheyWere) {
  engine::PreferenceStore store(":memory:");
  // Loaded from the empty store, this is the baseline that storeChanges compares with below.
  const GameSettings before = GameSettings::load(store);
  GameSettings s = before;
  s.matchMinutes = 8;
  s.difficulty = Difficulty::Hard;
  s.musicVolume = 35;
  s.effectsVolume = 0;
  s.fullscreen = true;
  s.vsync = false;
  s.frameCap = 144;
  s.window = WindowPlace{30, 40, 1600, 900};
  ASSERT_EQ(s.bindings
                .bind(engine::PlayerAction::Left,
                      *engine::KeyBindings::parse(engine::BindDevice::Keyboard, "J"))
                .outcome,
            engine::KeyBindings::Outcome::Bound);
  s.storeChanges(store, before);
  EXPECT_EQ(store.getString("Difficulty"), "hard");
  EXPECT_EQ(store.getString("Key.left"), "J");
  // Pass still has the binding it had in the baseline, so no key is written for it.
  EXPECT_FALSE(store.hasKey("Key.pass"));
  EXPECT_EQ(GameSettings::load(store), s);
}

TEST(GameSettingsOverrides, TheCommandLinesBindingsAreCheckedAndNamed) {
  const struct {
    std::vector<std::string> bindings;
    const char* error;
  } cases[] = {
      {{"pass=J", "pad.shoot=B"}, ""},         {{"kick=J"}, "expected ACTION=KEY"},
      {{"pass"}, "expected ACTION=KEY"},       {{"pass=Nowhere"}, "names no key"},
      {{"pad.pass=Space"}, "names no button"}, {{"shoot=Space"}, "already the key of pass"},
      {{"up=W"}, "keeps W for itself"},
  };
  // An empty error text marks a case that must succeed. The search for it then finds position 0 in
  // whatever string there is, so the second check only bites for the refused cases. "shoot=Space"
  // fails without any other binding given, because pass holds Space by default.
  for (const auto& c : cases) {
    GameSettingsOverrides o;
    o.bindings = c.bindings;
    GameSettings s;
    std::string error;
    EXPECT_EQ(o.applyTo(s, error), std::string(c.error).empty()) << c.bindings[0];
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The service starts from the store with the run's overrides on top, which it never stores;
// what the player changes is stored and applied at once.
TEST(GameSettingsService, AppliesAtOnceAndStoresOnlyWhatThePlayerChanged) {
  fetest::FrontendWorld f;
  // Stored before the service is installed, which reads the store as it starts: 50 becomes a
  // source volume of 0.5.
  f.store().setInt("MusicVolume", 50);
  auto* sound = &f.add<SoundManager>(f.world.createObject("SoundManager"));
  GameSettingsOverrides run;
  run.matchMinutes = 10;
  GameSettingsService& service = GameSettingsService::install(f.world, run);
  EXPECT_EQ(MatchSettings::of(f.world)->matchMinutes(), 10);
  EXPECT_FLOAT_EQ(sound->musicSource->volume, 0.5f);

  GameSettings next = service.settings();
  next.effectsVolume = 25;
  next.difficulty = Difficulty::Easy;
  service.change(next);
  EXPECT_FLOAT_EQ(sound->sfxSource->volume, 0.25f);
  EXPECT_EQ(MatchSettings::of(f.world)->difficulty(), Difficulty::Easy);
  EXPECT_EQ(f.store().getInt("EffectsVolume"), 25);
  EXPECT_EQ(f.store().getString("Difficulty"), "easy");
  // Changing two other settings must not carry the run's 10 minutes into the store along with
  // them.
  EXPECT_FALSE(f.store().hasKey("MatchMinutes"));
}

}  // namespace
