#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip_library.hpp"
#include "engine/core/world.hpp"

namespace engine {

class AudioClip;
class AudioSource;

/// Keeps what every audio source is playing and drives a back-end to make it heard.
///
/// A source has at most one voice for its own clip, plus any number of overlapping one-shots.
/// Voices run on unscaled time, so sound goes on while a menu holds the game at time scale 0,
/// and stand still while the global pause is on. A voice that does not loop ends once its
/// clip's length has run; the state is kept here, not read from the device, so the silent and
/// the real back-end give the game the same answers. At the start of each frame the system
/// picks up the sources' mute, volume and loop fields and then advances the voices.
class AudioSystem : public EngineSystem {
 public:
  AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  /// Adds the system to the world, with a silent back-end when none is given; when one is
  /// already there it is returned, and a given back-end replaces its back-end.
  static AudioSystem& install(World& world, std::unique_ptr<AudioBackend> backend = nullptr);
  static AudioSystem* of(const World& world);

  AudioBackend& backend() const { return *backend_; }
  /// Moves every voice to `backend` (heard again from its clip's start; the game's view of
  /// the voices does not change). Null installs a silent back-end.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  /// Clips named by path in scene files.
  AudioClipLibrary& clips() { return clips_; }

  /// The global pause: every voice holds where it is, and voices started meanwhile wait.
  bool paused() const { return paused_; }
  void setPaused(bool paused);

  /// The operations behind AudioSource; game code calls them through the source.
  void play(AudioSource& source);
  void playOneShot(AudioSource& source, AudioClip& clip, float volumeScale);
  void stop(AudioSource& source);
  bool isPlaying(const AudioSource& source) const;
  /// Sends the source's current mute, volume and loop to its voices at once.
  void refresh(const AudioSource& source);
  /// The source's voices that are sounding: its clip and its one-shots.
  int voiceCount(const AudioSource& source) const;

  void beginFrame() override;
  void componentDestroyed(Component& c) override;

 private:
  struct Voice {
    VoiceId id;
    const AudioSource* source;
    AudioClip* clip;
    bool main;
    float volumeScale;
    /// seconds of the clip played
    double elapsed = 0.0;
    /// whether the back-end was told to loop when it started the voice
    bool startedLooping = false;
    VoiceSettings sent{};
  };

  VoiceSettings settingsFor(const Voice& v) const;
  void startVoice(Voice v);
  void stopWhere(const AudioSource& source, bool mainOnly);

  World* world_;
  std::unique_ptr<AudioBackend> backend_;
  AudioClipLibrary clips_;
  std::vector<Voice> voices_;
  VoiceId nextVoice_ = 1;
  bool paused_ = false;
};

}  // namespace engine
