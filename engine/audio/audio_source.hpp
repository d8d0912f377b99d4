#pragma once

#include "engine/core/component.hpp"

namespace engine {

class AudioClip;

/// A channel that plays sound clips: its own `clip`, restarted by play(), and one-shots that
/// overlap it and each other.
///
/// The fields are set with the scene and written by game code at any time; mute, volume and
/// loop apply to what is already playing from the next frame (setMute at once). A source that is
/// disabled or whose object is deactivated stops, and cannot be started until it is enabled.
/// The world's AudioSystem does the work; a silent one is installed when none is there.
class AudioSource : public Component {
 public:
  AudioClip* clip = nullptr;
  bool loop = false;
  bool mute = false;
  /// 0..1
  float volume = 1.0f;
  /// Plays `clip` each time the source is enabled, also when its scene loads.
  bool playOnAwake = false;

  /// Starts `clip` from its beginning, stopping it first if it plays; one-shots go on.
  void play();
  /// Plays `clip` once over whatever is playing; `clip` and isPlaying are not affected.
  void playOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
  /// Stops the clip and every one-shot.
  void stop();
  /// Whether the source's own clip is playing (one-shots do not count).
  bool isPlaying() const;
  void setMute(bool on);

  template <class Type>
  static void bind(Type& type) {
    type.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop);
  }

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
