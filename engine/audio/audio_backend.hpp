#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class AudioClip;

/// Identifies one sounding clip (a source's clip or one of its one-shots).
using VoiceId = std::uint64_t;

/// How a voice should sound; the audio system sends a new one whenever it changes.
struct VoiceSettings {
  /// 0..1
  float volume = 1.0f;
  bool mute = false;
  bool loop = false;

  bool operator==(const VoiceSettings&) const = default;
};

/// The device side of sound. The audio system owns the game's view of what is playing (and
/// when a clip has run out); a back-end only makes it heard, so every back-end gives the game
/// the same state. Calls come from the main thread only.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts `clip` from its beginning as voice `id`; a voice started while paused waits.
  virtual void start(VoiceId id, const AudioClip& clip, const VoiceSettings& settings) = 0;
  /// New settings for a started voice.
  virtual void update(VoiceId id, const VoiceSettings& settings) = 0;
  /// Silences a voice for good; unknown or finished voices are ignored.
  virtual void stop(VoiceId id) = 0;
  /// Holds or releases every voice.
  virtual void setPaused(bool paused) = 0;
  /// For the log: "silent", "sdl_mixer".
  virtual std::string_view name() const = 0;
};

}  // namespace engine
