/*
 * Runs the sound manager, the settings switches and the button click effect in a test world and
 * compares what is heard with what is stored. Sound seeds the two mute keys before it creates the
 * manager, and SettingsPanel builds on it with three toggles and a button under one canvas. Tests
 * call the manager or click a control, run frames so that effects reach the `sounds` list, then
 * read that list, the music source or the store.
 */
#include "frontend/sound_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/button_click_sound.hpp"
#include "frontend/toggle_crowd.hpp"
#include "frontend/toggle_music.hpp"
#include "frontend/toggle_sound.hpp"
#include "tests/frontend/frontend_test_support.hpp"

using Strings = std::vector<std::string>;

namespace {

/// A manager with a small table and three combo clips, created after the store holds `stored`.
struct Sound : fetest::FrontendWorld {
  SoundManager* manager = nullptr;

  // A negative argument leaves its key out of the store, so the pair -1, -1 gives the manager a
  // store with no saved mutes.
  explicit Sound(int sfxMuted = 0, int musicMuted = 0) {
    if (sfxMuted >= 0) store().setInt("SFXMuted", sfxMuted);
    if (musicMuted >= 0) store().setInt("MusicMuted", musicMuted);
    manager = &add<SoundManager>(world.createObject("SoundManager"), [&](SoundManager& m) {
      m.sounds = {{"kick", clip("kick")},
                  {"MenuMusic", clip("MenuMusic", 8.0f)},
                  {"GameMusic", clip("GameMusic", 8.0f)},
                  {"click", clip("click")}};
      m.comboClips = {clip("combo_1"), clip("combo_2"), clip("combo_3")};
    });
  }

  // Swapping empties the world's list as it is read, so the next call returns just what was played
  // in between.
  Strings takeSounds() {
    Strings out;
    out.swap(sounds);
    return out;
  }
  engine::AudioClip* musicClip() const { return manager->musicSource->clip; }
  bool musicPlaying() const { return manager->musicSource->isPlaying(); }
};

TEST(SoundManager, KeepsTheFirstClipOfADuplicateIdAndSaysSoOnce) {
  fetest::FrontendWorld f;
  // The capture starts before the manager is created, so a message written during its start-up is
  // counted too.
  montest::LogCapture log;
  SoundManager& m = f.add<SoundManager>(f.world.createObject("SoundManager"), [&](SoundManager& s) {
    s.sounds = {
        {"kick", f.clip("first")}, {"whistle", f.clip("whistle")}, {"kick", f.clip("second")}};
  });
  m.PlaySFX("kick");
  f.frames(1);
  EXPECT_EQ(f.sounds, Strings{"first"});
  EXPECT_EQ(
      std::count(log.lines().begin(), log.lines().end(), "SoundManager: Duplicate sound ID → kick"),
      1);
}

// Music is started first so that a failed lookup has something to disturb. The log is compared
// whole, so the known id must not have added a line.
TEST(SoundManager, ReportsIdsItDoesNotKnowAndChangesNothing) {
  Sound f;
  montest::LogCapture log;
  f.manager->PlayMusic("MenuMusic", true);
  f.manager->PlaySFX("boo");
  f.manager->PlayMusic("Anthem", false);
  EXPECT_EQ(f.musicClip(), f.clip("MenuMusic"));
  EXPECT_TRUE(f.musicPlaying());
  EXPECT_EQ(log.lines(), (Strings{"SoundManager: Sound not found → boo",
                                  "SoundManager: Music not found → Anthem"}));
}

// The loaded scene brings a second manager. Instance must still be the first one, and the
// newcomer's object must not be found straight after the load or two frames later, while the first
// object and its music carry on.
TEST(SoundManager, OneManagerLivesAcrossScenesAndLaterOnesRemoveThemselves) {
  Sound f;
  f.manager->PlayMusic("MenuMusic", true);
  f.writeScene("SCENE1_Main_Menu",
               R"({"objects": [{"name": "Second", "components": [{"type": "SoundManager"}]}]})");
  ASSERT_TRUE(f.scenes->loadSceneNow("SCENE1_Main_Menu"));
  EXPECT_EQ(SoundManager::Instance, f.manager);
  EXPECT_EQ(f.world.find("Second"), nullptr);
  f.frames(2);
  EXPECT_EQ(f.world.find("Second", true), nullptr);
  ASSERT_NE(f.world.find("SoundManager"), nullptr);
  EXPECT_TRUE(f.musicPlaying());
  EXPECT_EQ(f.musicClip(), f.clip("MenuMusic"));
}

// Muting holds back playback, not the choice of clip: GameMusic is set while muted, and
// ToggleMusic alone then starts it, with no second PlayMusic.
TEST(SoundManager, MusicMutedStillTakesTheNewClipAndPlaysItWhenUnmuted) {
  Sound f(0, 1);
  EXPECT_TRUE(f.manager->musicIsMuted());
  EXPECT_TRUE(f.manager->musicSource->mute);
  f.manager->PlayMusic("GameMusic", true);
  EXPECT_EQ(f.musicClip(), f.clip("GameMusic"));
  EXPECT_FALSE(f.musicPlaying());
  f.manager->ToggleMusic();
  EXPECT_TRUE(f.musicPlaying());
  EXPECT_FALSE(f.manager->musicSource->mute);
  // The default of -1 tells a key that was stored as 0 from one that is absent.
  EXPECT_EQ(f.store().getInt("MusicMuted", -1), 0);
  f.manager->ToggleMusic();
  EXPECT_FALSE(f.musicPlaying());
  EXPECT_EQ(f.store().getInt("MusicMuted", -1), 1);
}

TEST(SoundManager, MutedEffectsPlayNothingAndTheSwitchIsStored) {
  Sound f(1, 0);
  EXPECT_TRUE(f.manager->sfxIsMuted());
  f.manager->PlaySFX("kick");
  f.manager->PlayComboSound();
  f.frames(1);
  EXPECT_TRUE(f.takeSounds().empty());
  // A muted combo call must not count, or the first combo heard after unmuting would begin above
  // combo_1.
  EXPECT_EQ(f.manager->comboCount(), 0);
  f.manager->ToggleSFX();
  EXPECT_EQ(f.store().getInt("SFXMuted", -1), 0);
  f.manager->PlaySFX("kick");
  f.manager->PlaySFX("kick");
  f.frames(1);
  EXPECT_EQ(f.takeSounds(), (Strings{"kick", "kick"}));
}

// Four calls 0.5 s apart use clips 1, 2, 3 and 3 again, because the fourth has no stronger clip to
// move to. After the next run the last call lies 0.5 + 0.8 = 1.3 s back, which is pause enough to
// drop the count to 0.
TEST(SoundManager, ComboClimbsStaysOnTheStrongestAndStartsAgainAfterAPause) {
  Sound f;
  for (int i = 0; i < 4; ++i) {
    f.manager->PlayComboSound();
    f.run(0.5f);
  }
  EXPECT_EQ(f.takeSounds(), (Strings{"combo_1", "combo_2", "combo_3", "combo_3"}));
  f.run(0.8f);
  EXPECT_EQ(f.manager->comboCount(), 0);
  f.manager->PlayComboSound();
  f.frames(1);
  EXPECT_EQ(f.takeSounds(), Strings{"combo_1"});
}

// With the time scale at 0 the 3 s of frames add nothing to the pause, so the second call
// continues the combo and gives combo_2.
TEST(SoundManager, ComboPauseIsCountedInScaledTime) {
  Sound f;
  f.manager->PlayComboSound();
  f.world.time().setTimeScale(0.0f);
  f.run(3.0f);
  f.manager->PlayComboSound();
  f.frames(1);
  EXPECT_EQ(f.takeSounds(), (Strings{"combo_1", "combo_2"}));
}

/// The settings panel's two switches, each a Toggle with its background and a mute mark, plus
/// a button, under a canvas that gives them the click effect.
struct SettingsPanel : Sound {
  engine::Toggle* music = nullptr;
  engine::Toggle* effects = nullptr;
  engine::Toggle* crowd = nullptr;
  engine::Button* close = nullptr;

  SettingsPanel(int sfxMuted, int musicMuted) : Sound(sfxMuted, musicMuted) {
    engine::GameObject& canvas = world.createObject("Canvas");
    world.beginBatch();
    music = &switchUnder<ToggleMusic>(canvas, "Music Toggle");
    effects = &switchUnder<ToggleSound>(canvas, "Sound Toggle");
    crowd = &switchUnder<ToggleCrowd>(canvas, "Crowd Toggle");
    close = &world.createObject("Close", &canvas).addComponent<engine::Button>();
    canvas.addComponent<ButtonClickSound>();
    world.endBatch();
    // Set-up gets a frame to finish and whatever it played is thrown away, so tests count only the
    // clicks they make.
    frames(1);
    takeSounds();
  }

  template <class Switch>
  engine::Toggle& switchUnder(engine::GameObject& canvas, const std::string& name) {
    engine::GameObject& o = world.createObject(name, &canvas);
    auto& t = o.addComponent<engine::Toggle>();
    t.background = &world.createObject("Background", &o).addComponent<engine::Image>();
    t.checkmark = &world.createObject("Muted Mark", &o).addComponent<engine::Image>();
    o.addComponent<Switch>();
    return t;
  }
};

// A toggle is on when its channel is muted, with the background hidden and the mark shown. Setting
// it from the store must not act like a click, or the manager would end up with the opposite mute.
// Absent keys count as unmuted.
TEST(MuteToggles, ShowTheStoredSwitchesWithoutFlippingThem) {
  const struct { int sfx, music; } stored[] = {{0, 1}, {1, 0}, {-1, -1}};
  for (const auto& s : stored) {
    SettingsPanel f(s.sfx, s.music);
    EXPECT_EQ(f.music->isOn(), s.music == 1);
    EXPECT_EQ(f.effects->isOn(), s.sfx == 1);
    EXPECT_EQ(f.music->background->enabled(), s.music != 1);
    EXPECT_EQ(f.effects->background->enabled(), s.sfx != 1);
    EXPECT_EQ(f.music->checkmark->enabled(), s.music == 1);
    EXPECT_EQ(f.manager->musicIsMuted(), s.music == 1);
    EXPECT_EQ(f.manager->musicSource->mute, s.music == 1);
    EXPECT_EQ(f.manager->sfxIsMuted(), s.sfx == 1);
  }
}

TEST(MuteToggles, AClickFlipsTheManagersSwitchAndTheStore) {
  SettingsPanel f(0, 0);
  f.manager->PlayMusic("MenuMusic", true);
  f.music->click();
  EXPECT_TRUE(f.music->isOn());
  EXPECT_FALSE(f.music->background->enabled());
  EXPECT_TRUE(f.manager->musicIsMuted());
  EXPECT_FALSE(f.musicPlaying());
  EXPECT_EQ(f.store().getInt("MusicMuted"), 1);
  f.music->click();
  EXPECT_TRUE(f.musicPlaying());
  EXPECT_EQ(f.store().getInt("MusicMuted", -1), 0);
  EXPECT_FALSE(f.manager->sfxIsMuted());

  f.effects->click();
  EXPECT_TRUE(f.manager->sfxIsMuted());
  EXPECT_EQ(f.store().getInt("SFXMuted"), 1);
}

// The crowd switch shows the same way round as the others (on, marked, is silent) and writes
// what the match reads: "sound" 1 while the crowd is heard; a store without it has the crowd on.
TEST(MuteToggles, TheCrowdSwitchWritesTheMatchsSoundKeyAndStartsHeard) {
  const struct {
    int stored;  // -1: absent
    bool silent;
  } cases[] = {{-1, false}, {1, false}, {0, true}};
  for (const auto& c : cases) {
    SettingsPanel f(0, 0);
    // The panel's own crowd toggle already exists by now, so the stored value is tested on a fresh
    // one under a second canvas.
    if (c.stored >= 0) f.store().setInt("sound", c.stored);
    engine::GameObject& again = f.world.createObject("Canvas 2");
    engine::Toggle& crowd = f.switchUnder<ToggleCrowd>(again, "Crowd Toggle");
    f.frames(1);
    EXPECT_EQ(crowd.isOn(), c.silent) << c.stored;
    EXPECT_EQ(crowd.background->enabled(), !c.silent) << c.stored;
    crowd.click();
    EXPECT_EQ(f.store().getInt("sound", -1), c.silent ? 1 : 0) << c.stored;
    crowd.click();
    EXPECT_EQ(f.store().getInt("sound", -1), c.silent ? 0 : 1) << c.stored;
    EXPECT_FALSE(f.manager->sfxIsMuted()) << "the crowd switch flipped the effects";
    EXPECT_FALSE(f.manager->musicIsMuted()) << "the crowd switch flipped the music";
  }
}

TEST(ButtonClickSound, ButtonsAndTogglesClickUnlessEffectsAreTurnedOff) {
  SettingsPanel f(0, 0);
  f.close->click();
  f.music->click();
  f.frames(1);
  EXPECT_EQ(std::count(f.sounds.begin(), f.sounds.end(), "click"), 2);
  f.takeSounds();
  // The click that turns effects off is silent and the one that turns them on is heard, so the
  // mute has to change before the click effect is played.
  f.effects->click();
  f.close->click();
  f.frames(1);
  EXPECT_TRUE(f.takeSounds().empty());
  f.effects->click();
  f.frames(1);
  EXPECT_EQ(f.takeSounds(), Strings{"click"});
}

}  // namespace
