#pragma once

#include <map>
#include <string>

#include "engine/audio/audio_backend.hpp"

namespace engine {

/// A back-end that makes no sound and keeps what it was told, for headless runs, machines
/// without an audio device, and tests that check what would be heard.
class SilentAudioBackend final : public AudioBackend {
 public:
  struct Voice {
    std::string clip;
    VoiceSettings settings;
  };

  void start(VoiceId id, const AudioClip& clip, const VoiceSettings& settings) override;
  void update(VoiceId id, const VoiceSettings& settings) override;
  void stop(VoiceId id) override;
  void setPaused(bool paused) override { paused_ = paused; }
  std::string_view name() const override { return "silent"; }

  /// The voices started and not yet stopped, by id.
  const std::map<VoiceId, Voice>& voices() const { return voices_; }
  bool paused() const { return paused_; }
  /// How many times a voice was started, restarts included.
  int starts() const { return starts_; }

 private:
  std::map<VoiceId, Voice> voices_;
  bool paused_ = false;
  int starts_ = 0;
};

}  // namespace engine
