#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/sound_manager.hpp"
#include "match/autoplay.hpp"
#include "tests/e2e/windowed_session.hpp"

namespace {

using e2e::Home;
using e2e::ScopedEnv;
using e2e::WindowedSession;

// The signed 16-bit samples the mixer wrote to the disk driver's file.
std::vector<std::int16_t> samplesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int16_t> out;
  std::int16_t s = 0;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) out.push_back(s);
  return out;
}

// A match with every sound on, as the mixer hears it: the music, the crowd and the match's own
// cues, and on top, every few seconds, every effect of the sound table at once. What the sound
// device would play (SDL's disk driver writes it to a file) never reaches full scale.
TEST(MatchSoundMix, NoSampleReachesFullScaleWithEverySoundOn) {
  Home home;
  const std::filesystem::path file = home.folder.path / "mix.raw";
  const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  const ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
  std::string why;
  auto session = WindowedSession::open({320, 180}, home.folder.path, why, {.sound = true});
  if (!session) GTEST_SKIP() << "no offscreen GL window: " << why;
  WindowedSession& s = *session;
  if (s.logCount("Audio: SDL_mixer on the 'disk' driver") == 0)
    GTEST_SKIP() << "no mixer on SDL's disk driver here";
  std::string error;
  Autoplay::install(s.world());
  ASSERT_TRUE(s.scenes().loadSceneNow("SCENE4_Football_Match", &error)) << error;
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE4_Football_Match' loaded"));
  for (int burst = 0; burst < 8; ++burst) {
    ASSERT_NE(SoundManager::Instance, nullptr);
    for (const SoundData& sound : SoundManager::Instance->sounds) {
      if (sound.soundId != "MenuMusic" && sound.soundId != "GameMusic")
        SoundManager::Instance->PlaySFX(sound.soundId);
    }
    SoundManager::Instance->PlayComboSound();
    s.frames(180);
  }
  session.reset();  // closes the device, so the file holds all of it

  const std::vector<std::int16_t> mixed = samplesOf(file);
  ASSERT_GT(mixed.size(), 44100u * 2u) << "under a second of sound was mixed";
  long full = 0;
  int loudest = 0;
  for (std::int16_t v : mixed) {
    full += v >= 32767 || v <= -32767 ? 1 : 0;
    loudest = std::max(loudest, std::abs(static_cast<int>(v)));
  }
  EXPECT_EQ(full, 0) << "of " << mixed.size() << " samples; the loudest is " << loudest;
  EXPECT_GT(loudest, 3000) << "hardly anything was heard";
}

}  // namespace
