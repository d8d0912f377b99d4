#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/peak_limiter.hpp"

struct Mix_Chunk;

namespace engine {

struct SdlMixerLibrary;

/// Plays voices through SDL_mixer: every clip is decoded whole into a chunk (WAV and OGG from
/// files, samples from memory) on first use, and each voice gets a mixer channel of its own.
///
/// open() never fails a run: when the mixer library cannot be loaded, or no audio device can be
/// opened (a machine without sound, a server), it logs one warning and hands back a silent
/// back-end instead. Only one mixer can be open in a process; a second open gives a silent
/// back-end as well.
///
/// Every voice is mixed with headroom (`kHeadroom` of its volume) and the mixed stream passes a
/// peak limiter with its ceiling at -1 dBFS, so a whistle over the music and the crowd never
/// reaches full scale.
class SdlMixerAudioBackend final : public AudioBackend {
 public:
  /// The share of a voice's volume that reaches the mix (-6 dB).
  static constexpr float kHeadroom = 0.5f;
  /// The limiter's ceiling as a share of full scale (-1 dBFS), and how fast its gain recovers.
  static constexpr float kCeiling = 0.891f;
  static constexpr float kReleaseSeconds = 0.25f;

  /// `driver` picks an SDL audio driver by name ("pulseaudio", "alsa", "dummy"); empty lets
  /// SDL choose. `library` names the mixer library's file, loaded here the first time; empty
  /// means the one the game is built for (SdlMixerLibrary::kFile).
  static std::unique_ptr<AudioBackend> open(const std::string& driver = {},
                                            const std::string& library = {});
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  void start(VoiceId id, const AudioClip& clip, const VoiceSettings& settings) override;
  void update(VoiceId id, const VoiceSettings& settings) override;
  void stop(VoiceId id) override;
  void setPaused(bool paused) override;
  std::string_view name() const override { return "sdl_mixer"; }

  /// Whether the voice holds a mixer channel that is still sounding (or held by the pause).
  bool sounding(VoiceId id) const;

 private:
  explicit SdlMixerAudioBackend(const SdlMixerLibrary& mix, int frequency);
  static void limit(void* self, std::uint8_t* stream, int bytes);

  Mix_Chunk* chunkFor(const AudioClip& clip);
  int channelOf(VoiceId id) const;
  void applyVolume(int channel, const VoiceSettings& settings);

  // Decoded clips by serial; null for a clip that could not be decoded (warned about once).
  std::map<std::uint64_t, Mix_Chunk*> chunks_;
  std::map<VoiceId, int> channels_;
  // The voice each mixer channel was last given to: a channel that finished on its own may be
  // handed to a new voice, and the old voice must not stop it.
  std::vector<VoiceId> owners_;
  bool paused_ = false;
  const SdlMixerLibrary& mix_;
  // Runs on the mixer's thread, from the post-mix hook only.
  PeakLimiter limiter_;
};

}  // namespace engine
