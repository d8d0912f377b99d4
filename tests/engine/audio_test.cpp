/*
 * Checks sound playback, sound file loading and the device back-ends. Most playback tests run a
 * world on a silent back-end that records its voices, so they can compare what a source reports
 * with what the device was told, frame by frame and without sound. The loader tests write WAV
 * bytes into a temporary folder, some damaged on purpose, and check the length or the error text.
 * The last tests open the SDL mixer back-end, first where it has to fall back to silence and then
 * on SDL's dummy driver.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_clip_library.hpp"
#include "engine/audio/audio_clip_loader.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/sdl_mixer_audio_backend.hpp"
#include "engine/audio/silent_audio_backend.hpp"
#include "engine/audio/wav_file.hpp"
#include "engine/core/world.hpp"
#include "tests/temp_folder.hpp"

using namespace engine;

namespace {

// Not exact in binary, so the tests check a little before and after a clip's end and not on the
// frame where it falls.
constexpr float kFrame = 1.0f / 60.0f;

/// A world with a silent back-end and a source; clips are half a second and a quarter.
struct AudioScene {
  World world;
  SilentAudioBackend* backend = nullptr;
  AudioSystem* audio = nullptr;
  AudioSource* source = nullptr;
  AudioClip whistle{"whistle", 0.5f, {}};
  AudioClip kick{"kick", 0.25f, {}};

  AudioScene() {
    auto silent = std::make_unique<SilentAudioBackend>();
    // Taken before the move, which leaves `silent` empty. The system owns the back-end from then
    // on and this pointer only looks at it.
    backend = silent.get();
    audio = &AudioSystem::install(world, std::move(silent));
    source = &world.createObject("speaker").addComponent<AudioSource>();
    source->clip = &whistle;
  }

  void run(float seconds) {
    // Adding 0.5 rounds to the nearest frame count: 0.45 s is 27 frames, even if the division
    // comes out just below 27 and would be cut to 26.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }

  /// The settings the back-end holds for the only voice playing `clip`.
  const SilentAudioBackend::Voice* voiceOf(const std::string& clip) const {
    const SilentAudioBackend::Voice* found = nullptr;
    // If two voices play the same clip, the last one visited is returned; if none does, the result
    // is null and the caller has to check for it.
    for (const auto& [id, v] : backend->voices()) {
      if (v.clip == clip) found = &v;
    }
    return found;
  }
};

TEST(AudioSource, OnceClipPlaysForItsLengthInUnscaledTime) {
  // The 0.5 s clip must last 30 frames at any time scale: still playing after 27, over after 33.
  // If it followed scaled time, it would never end at 0 and would be over after 10 frames at 3.
  for (float timeScale : {1.0f, 0.0f, 3.0f}) {
    SCOPED_TRACE(timeScale);
    AudioScene s;
    s.world.time().setTimeScale(timeScale);
    s.source->play();
    EXPECT_TRUE(s.source->isPlaying());
    s.run(0.45f);
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NE(s.voiceOf("whistle"), nullptr);
    s.run(0.1f);
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_TRUE(s.backend->voices().empty());
  }
}

TEST(AudioSource, LoopKeepsPlayingUntilLoopIsTurnedOff) {
  AudioScene s;
  s.source->loop = true;
  s.source->play();
  s.run(1.6f);
  EXPECT_TRUE(s.source->isPlaying());
  // A single start for more than three rounds: the device does the looping and is not started
  // again for each one.
  EXPECT_EQ(s.backend->starts(), 1);
  ASSERT_NE(s.voiceOf("whistle"), nullptr);
  EXPECT_TRUE(s.voiceOf("whistle")->settings.loop);
  // Past 1.6 s the third cycle is a fifth in; turned off, it plays to the end of that cycle.
  s.source->loop = false;
  // 1.6 s is 0.1 s into a round that ends at 2.0 s. The source therefore still plays at 1.9 s and
  // has stopped by 2.05 s.
  s.run(0.3f);
  EXPECT_TRUE(s.source->isPlaying());
  s.run(0.15f);
  EXPECT_FALSE(s.source->isPlaying());
}

TEST(AudioSource, LoopTurnedOnWhilePlayingOnceRestartsTheDeviceVoiceAtTheEnd) {
  AudioScene s;
  s.source->play();
  s.run(0.2f);
  s.source->loop = true;
  // Now at 0.4 s, before the clip's end, so turning loop on has not started anything yet. The next
  // 0.2 s pass the end at 0.5 s.
  s.run(0.2f);
  EXPECT_EQ(s.backend->starts(), 1);
  // The device was told to play once; at the end of the clip it must be told to go on.
  s.run(0.2f);
  EXPECT_TRUE(s.source->isPlaying());
  EXPECT_EQ(s.backend->starts(), 2);
  ASSERT_NE(s.voiceOf("whistle"), nullptr);
  EXPECT_TRUE(s.voiceOf("whistle")->settings.loop);
  // Two more rounds end in this second. The count stays at 2, because the second voice was started
  // as a looping one.
  s.run(1.0f);
  EXPECT_EQ(s.backend->starts(), 2);
}

TEST(AudioSource, PlayRestartsAndStopEndsEverything) {
  AudioScene s;
  s.source->play();
  s.run(0.3f);
  s.source->play();
  s.run(0.3f);
  // 0.6 s have passed since the first play, more than the clip's length, so it plays only because
  // the second play began again from 0. The single voice shows that the old one was replaced and
  // not left to overlap.
  EXPECT_TRUE(s.source->isPlaying());
  EXPECT_EQ(s.backend->voices().size(), 1u);
  s.source->playOneShot(&s.kick);
  s.source->stop();
  EXPECT_FALSE(s.source->isPlaying());
  EXPECT_EQ(s.audio->voiceCount(*s.source), 0);
  EXPECT_TRUE(s.backend->voices().empty());
}

TEST(AudioSource, OneShotsOverlapAndLeaveTheClipAlone) {
  AudioScene s;
  s.source->playOneShot(&s.kick);
  EXPECT_EQ(s.source->clip, &s.whistle);
  // isPlaying speaks for the source's own clip; a one-shot does not count.
  EXPECT_FALSE(s.source->isPlaying());
  s.run(0.1f);
  s.source->playOneShot(&s.kick);
  s.source->play();
  EXPECT_EQ(s.audio->voiceCount(*s.source), 3);
  EXPECT_EQ(s.backend->voices().size(), 3u);
  // A one-shot never loops, even on a looping source.
  s.source->loop = true;
  // Measured from the first kick, which ends at 0.25 s, the second ends at 0.35 s. At 0.3 s one
  // kick and the whistle are left, and at 0.4 s just the whistle.
  s.run(0.2f);
  EXPECT_EQ(s.audio->voiceCount(*s.source), 2);
  s.run(0.1f);
  EXPECT_EQ(s.audio->voiceCount(*s.source), 1);
  EXPECT_TRUE(s.source->isPlaying());
  // Playing the clip again does not cut one-shots short.
  s.source->playOneShot(&s.kick);
  s.source->play();
  // The new whistle voice replaces the old one and the kick goes on, so there are two voices and
  // not three.
  EXPECT_EQ(s.audio->voiceCount(*s.source), 2);
}

TEST(AudioSource, MuteSilencesWithoutStopping) {
  AudioScene s;
  s.source->play();
  s.source->setMute(true);
  ASSERT_NE(s.voiceOf("whistle"), nullptr);
  // setMute reaches the device at once, without a frame in between, unlike the plain field writes
  // below.
  EXPECT_TRUE(s.voiceOf("whistle")->settings.mute);
  s.run(0.2f);
  EXPECT_TRUE(s.source->isPlaying());
  // Fields written directly reach the device from the next frame.
  s.source->mute = false;
  s.source->volume = 0.8f;
  s.source->playOneShot(&s.kick, 0.5f);
  s.world.frame(kFrame);
  EXPECT_FALSE(s.voiceOf("whistle")->settings.mute);
  EXPECT_FLOAT_EQ(s.voiceOf("whistle")->settings.volume, 0.8f);
  ASSERT_NE(s.voiceOf("kick"), nullptr);
  // A one-shot's own volume is multiplied by the source's: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(s.voiceOf("kick")->settings.volume, 0.4f);
  s.source->volume = 3.0f;
  s.world.frame(kFrame);
  // The field may hold 3, but the device gets at most 1.
  EXPECT_FLOAT_EQ(s.voiceOf("whistle")->settings.volume, 1.0f);
  // Muted, a source still starts its clip and counts as playing.
  s.source->setMute(true);
  s.source->play();
  EXPECT_TRUE(s.source->isPlaying());
}

TEST(AudioListener, GlobalPauseHoldsEveryVoice) {
  AudioScene s;
  s.source->play();
  s.run(0.2f);
  AudioListener::setPaused(s.world, true);
  EXPECT_TRUE(AudioListener::paused(s.world));
  EXPECT_TRUE(s.backend->paused());
  s.source->playOneShot(&s.kick);
  // Far longer than either clip, so both voices must have stood still to survive it. The whistle
  // still has 0.3 s to go and the kick its full 0.25 s.
  s.run(2.0f);
  EXPECT_TRUE(s.source->isPlaying());
  EXPECT_EQ(s.audio->voiceCount(*s.source), 2);
  AudioListener::setPaused(s.world, false);
  EXPECT_FALSE(s.backend->paused());
  // The one-shot started during the pause runs its whole quarter second now.
  s.run(0.27f);
  EXPECT_EQ(s.audio->voiceCount(*s.source), 1);
  EXPECT_TRUE(s.source->isPlaying());
  s.run(0.05f);
  EXPECT_FALSE(s.source->isPlaying());
}

TEST(AudioSource, LifecycleStopsAndStartsPlayback) {
  AudioScene s;
  s.source->play();
  s.source->setEnabled(false);
  EXPECT_FALSE(s.source->isPlaying());
  // Ignored because the source is disabled; the request is not remembered either.
  s.source->play();
  EXPECT_FALSE(s.source->isPlaying());

  s.source->playOnAwake = true;
  s.source->setEnabled(true);
  EXPECT_TRUE(s.source->isPlaying());
  // Deactivating the object ends playback like disabling the component does, and with playOnAwake
  // set the clip starts again on each return.
  s.source->gameObject().setActive(false);
  EXPECT_FALSE(s.source->isPlaying());
  s.source->gameObject().setActive(true);
  EXPECT_TRUE(s.source->isPlaying());

  // Neither a missing clip nor a null one-shot starts a voice, and neither is an error.
  s.source->clip = nullptr;
  s.source->stop();
  s.source->play();
  s.source->playOneShot(nullptr);
  EXPECT_EQ(s.audio->voiceCount(*s.source), 0);

  s.source->clip = &s.whistle;
  s.source->play();
  s.world.destroy(s.source->gameObject());
  // The voices are gone as soon as the source is destroyed, before another frame runs. The frame
  // after it checks that the system no longer reaches for the source.
  EXPECT_TRUE(s.backend->voices().empty());
  s.world.frame(kFrame);
}

TEST(AudioSource, WorksWithoutAnInstalledSystem) {
  World world;
  AudioClip clip("beep", 0.1f, {});
  auto& source = world.createObject("speaker").addComponent<AudioSource>();
  EXPECT_FALSE(source.isPlaying());
  source.clip = &clip;
  source.play();
  EXPECT_TRUE(source.isPlaying());
  // No system was installed by hand, yet after play there is one with a silent back-end, so
  // sources can be used in a world that was never set up for sound.
  ASSERT_NE(AudioSystem::of(world), nullptr);
  EXPECT_EQ(AudioSystem::of(world)->backend().name(), "silent");
}

TEST(AudioSystem, ReplacingTheBackendCarriesTheVoicesOver) {
  AudioScene s;
  s.source->loop = true;
  s.source->play();
  s.source->playOneShot(&s.kick);
  AudioListener::setPaused(s.world, true);
  auto next = std::make_unique<SilentAudioBackend>();
  SilentAudioBackend* second = next.get();
  // A second install on the same world keeps the existing system, so s.audio stays valid, and
  // swaps its back-end. Running voices and the pause state have to be passed on, or the new device
  // would be out of step with the sources.
  AudioSystem::install(s.world, std::move(next));
  EXPECT_EQ(&s.audio->backend(), second);
  EXPECT_EQ(second->voices().size(), 2u);
  EXPECT_TRUE(second->paused());
  EXPECT_TRUE(s.source->isPlaying());
}

/// A scratch folder under the system's temporary directory, removed afterwards.
struct TempDir : test_support::TempFolder {
  TempDir() : TempFolder("nutmeg_audio") {}
  std::filesystem::path write(const std::string& name,
                              const std::vector<std::uint8_t>& bytes) const {
    const auto file = path / name;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps bytes that look like line ends unchanged. The temporary stream closes at
    // the end of the statement, so the file is complete when its path is returned.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
  }
};

std::vector<std::uint8_t> toneWav(int frames, int channels, int frequency) {
  // One sample per channel and frame, so the vector holds frames * channels values.
  std::vector<std::int16_t> samples(static_cast<size_t>(frames * channels), 1000);
  return encodeWav(samples, channels, frequency);
}

TEST(AudioClipLoader, WavLengthComesFromTheHeader) {
  struct Case {
    int frames;
    int channels;
    int frequency;
    float seconds;
  };
  // Length counts frames, not samples: the stereo case has 96000 samples but lasts 48000 / 48000 =
  // 1 s. A file without frames is valid and has length 0.
  const Case cases[] = {{22050, 1, 44100, 0.5f}, {48000, 2, 48000, 1.0f}, {0, 1, 8000, 0.0f}};
  TempDir dir;
  for (const auto& c : cases) {
    const auto file = dir.write("tone.wav", toneWav(c.frames, c.channels, c.frequency));
    const auto clip = loadAudioClip(file);
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->file(), file);
    EXPECT_NEAR(clip->length(), c.seconds, 1e-6f) << c.frames << " frames";
  }
}

TEST(AudioClipLoader, WavWithExtraChunksAndAnOverlongDataChunk) {
  TempDir dir;
  std::vector<std::uint8_t> wav = toneWav(8000, 1, 8000);
  // A "LIST" chunk of odd size (padded) between fmt and data, as editors write them.
  const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is the end of the fmt chunk: 12 bytes of RIFF header plus 8 + 16 for fmt. The data
  // chunk moves back, so a loader that expects it at a fixed place would fail.
  wav.insert(wav.begin() + 36, list.begin(), list.end());
  auto clip = loadAudioClip(dir.write("tagged.wav", wav));
  EXPECT_NEAR(clip->length(), 1.0f, 1e-6f);
  // A recorder that stopped before fixing the size leaves 0xFFFFFFFF: only the bytes there count.
  std::vector<std::uint8_t> cut = toneWav(8000, 1, 8000);
  // Bytes 40 to 43 hold the data chunk's size. With 4000 samples of 2 bytes left after the 44-byte
  // header, the length is 4000 / 8000 = 0.5 s.
  for (int i = 40; i < 44; ++i) cut[static_cast<size_t>(i)] = 0xFF;
  cut.resize(44 + 4000 * 2);
  clip = loadAudioClip(dir.write("cut.wav", cut));
  EXPECT_NEAR(clip->length(), 0.5f, 1e-6f);
}

TEST(AudioClipLoader, BadFilesAreNamedWithTheProblem) {
  TempDir dir;
  std::vector<std::uint8_t> noRate = toneWav(100, 1, 8000);
  // Bytes 24 to 27 are the sample rate in the fmt chunk.
  for (int i = 24; i < 28; ++i) noRate[static_cast<size_t>(i)] = 0;
  std::vector<std::uint8_t> noData = toneWav(100, 1, 8000);
  // Cuts the file right after the fmt chunk, before the data chunk's header.
  noData.resize(36);
  std::vector<std::uint8_t> compressed = toneWav(100, 1, 8000);
  // Byte 20 is the low byte of the format tag, where 1 means plain PCM. For a compressed format
  // the number of data bytes does not give the length, hence the complaint about the fact chunk.
  compressed[20] = 2;
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string problem;
  };
  const Case cases[] = {
      {"text.wav", {'h', 'e', 'l', 'l', 'o'}, "is not a RIFF/WAVE file"},
      {"rate.wav", noRate, "sample rate of 0"},
      {"nodata.wav", noData, "has no data chunk"},
      {"adpcm.wav", compressed, "without a fact chunk"},
      {"noise.ogg", {'O', 'g', 'g', 'S', 1, 2, 3}, "not a readable Ogg Vorbis file"},
      {"tune.mp3", {1, 2, 3}, "unsupported sound format"},
  };
  for (const auto& c : cases) {
    const auto file = dir.write(c.name, c.bytes);
    try {
      loadAudioClip(file);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      // The message has to carry the file's path, written with forward slashes, as well as the
      // problem, so that a bad asset can be found from the log.
      EXPECT_NE(message.find(file.generic_string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
  }
  EXPECT_THROW(loadAudioClip(dir.path / "missing.wav"), std::runtime_error);
}

TEST(AudioClipLibrary, FindsClipsByPathUnderTheRoot) {
  TempDir dir;
  dir.write("Sounds/goal.wav", toneWav(4410, 1, 44100));
  AudioClipLibrary library(dir.path);
  AudioClip* goal = library.load("Sounds/goal");
  ASSERT_NE(goal, nullptr);
  EXPECT_NEAR(goal->length(), 0.1f, 1e-6f);
  // Loading a path again returns the same clip, so callers may compare pointers.
  EXPECT_EQ(library.load("Sounds/goal"), goal);
  EXPECT_EQ(library.load("Sounds/none"), nullptr);
  // A clip that does not exist gives null, but a path that leads out of the root, upwards or as an
  // absolute one, is an error.
  EXPECT_THROW(library.load("../outside"), std::runtime_error);
  EXPECT_THROW(library.load("/etc/passwd"), std::runtime_error);

  // A clip stored in code hides the file; the replaced one stays valid for whoever holds it.
  AudioClip* made =
      library.add("Sounds/goal", AudioClip::fromSamples("made", {0.0f, 0.5f}, 1, 100));
  EXPECT_EQ(library.load("Sounds/goal"), made);
  EXPECT_EQ(goal->name(), "goal");
}

TEST(AudioClip, FromSamplesChecksItsShape) {
  // 8000 samples in 2 channels are 4000 frames, 1 s at 4000 Hz. The value 2.0 is outside -1 to 1
  // and is cut to the largest 16-bit sample, 32767.
  const auto clip = AudioClip::fromSamples("stereo", std::vector<float>(8000, 2.0f), 2, 4000);
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  EXPECT_EQ(clip->samples().front(), 32767);
  EXPECT_THROW(AudioClip::fromSamples("odd", {0.1f, 0.2f, 0.3f}, 2, 4000), std::invalid_argument);
  EXPECT_THROW(AudioClip::fromSamples("mono", {0.1f}, 0, 4000), std::invalid_argument);
  EXPECT_THROW(AudioClip::fromSamples("slow", {0.1f}, 1, 0), std::invalid_argument);
  EXPECT_NE(clip->serial(), AudioClip::fromSamples("other", {0.0f}, 1, 10)->serial());
}

struct SilentCase {
  const char* driver;
  const char* library;  // empty: the game's own
  const char* warning;
};

// Without a device, or without the mixer library, a world plays silently after one warning.
TEST(SdlMixerAudioBackend, FallsBackToSilenceWithoutADeviceOrTheMixerLibrary) {
  for (const SilentCase& c : {
           SilentCase{"no-such-driver", "", "Audio: no audio device ("},
           SilentCase{"dummy", "libnutmeg-no-such-mixer.so.0",
                      "Audio: libnutmeg-no-such-mixer.so.0 cannot be loaded ("},
       }) {
    SCOPED_TRACE(c.driver);
    std::ostringstream logged;
    const auto previous = spdlog::default_logger();
    // Catches the log in a string. The sink writes to `logged` by reference, so the previous
    // logger has to be put back before that string stream goes out of scope.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>(
        "audio", std::make_shared<spdlog::sinks::ostream_sink_mt>(logged)));
    World world;
    AudioSystem::install(world, SdlMixerAudioBackend::open(c.driver, c.library));
    spdlog::set_default_logger(previous);
    EXPECT_EQ(world.system<AudioSystem>()->backend().name(), "silent");
    const std::string log = logged.str();
    EXPECT_NE(log.find(c.warning), std::string::npos) << log;
    size_t warnings = 0;
    // spdlog's default pattern writes the level in brackets, so counting "[warning]" counts the
    // warnings. Searching on from at + 1 keeps the loop from finding the same one again.
    for (size_t at = log.find("[warning]"); at != std::string::npos;
         at = log.find("[warning]", at + 1))
      ++warnings;
    EXPECT_EQ(warnings, 1u) << log;
    AudioClip clip("beep", 0.1f, {});
    auto& source = world.createObject("speaker").addComponent<AudioSource>();
    source.clip = &clip;
    source.play();
    EXPECT_TRUE(source.isPlaying());
  }
}

TEST(SdlMixerAudioBackend, PlaysThroughTheMixer) {
  auto opened = SdlMixerAudioBackend::open("dummy");
  // open can return the silent back-end, so the name has to be checked before the cast below is
  // valid.
  if (opened->name() != "sdl_mixer") GTEST_SKIP() << "SDL has no dummy audio driver here";
  auto* mixer = static_cast<SdlMixerAudioBackend*>(opened.get());
  // While the first back-end is open, a second one gets silence instead of the device.
  EXPECT_EQ(SdlMixerAudioBackend::open("dummy")->name(), "silent");

  TempDir dir;
  // Five seconds are much longer than the test takes, so a voice that stops sounding was stopped
  // or never started and did not simply run out.
  const auto file = dir.write("long.wav", toneWav(44100 * 5, 1, 44100));
  const auto fromFile = loadAudioClip(file);
  const auto fromSamples =
      AudioClip::fromSamples("made", std::vector<float>(44100 * 5, 0.1f), 1, 44100);
  // The clip can be made without its file. The problem appears at start, which leaves voice 3
  // silent and does not throw.
  const AudioClip missing("missing", 1.0f, dir.path / "missing.wav");

  mixer->start(1, *fromFile, VoiceSettings{});
  mixer->start(2, *fromSamples, VoiceSettings{0.5f, true, true});
  mixer->start(3, missing, VoiceSettings{});
  EXPECT_TRUE(mixer->sounding(1));
  EXPECT_TRUE(mixer->sounding(2));
  EXPECT_FALSE(mixer->sounding(3));
  mixer->setPaused(true);
  mixer->start(4, *fromFile, VoiceSettings{});
  // A voice started during the pause counts as sounding although it is held.
  EXPECT_TRUE(mixer->sounding(4));
  mixer->setPaused(false);
  mixer->update(2, VoiceSettings{1.0f, false, true});
  mixer->stop(1);
  EXPECT_FALSE(mixer->sounding(1));
  EXPECT_TRUE(mixer->sounding(2));
  // More voices than the first set of channels: the mixer grows instead of dropping them.
  for (VoiceId id = 10; id < 50; ++id) mixer->start(id, *fromSamples, VoiceSettings{});
  // Ids 10 to 49 add forty voices to the two still sounding. The newest shows that channels were
  // added, and voice 2 shows that growing did not cut off an older one.
  EXPECT_TRUE(mixer->sounding(49));
  EXPECT_TRUE(mixer->sounding(2));
}

}  // namespace
