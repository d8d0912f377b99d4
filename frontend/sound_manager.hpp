#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "frontend/sound_data.hpp"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

/// The one owner of the game's music and sound effects, from the first scene that holds one to
/// the end of the game: a manager created while another lives removes its own object at once.
///
/// It plays clips by id from its table (`sounds`, set with the scene) on an effects channel and
/// a music channel, keeps an escalating combo effect, and keeps the two mute switches in the
/// store ("SFXMuted", "MusicMuted": 1 muted, 0 or absent not), and the volumes the settings
/// give each channel. Missing ids are logged and
/// otherwise ignored. Anyone may call it through `Instance`.
class SoundManager : public engine::Component {
 public:
  static SoundManager* Instance;

  /// channel for effects; one is added to the manager's object when the scene sets none
  engine::AudioSource* sfxSource = nullptr;
  /// channel for music; one (looping) is added when the scene sets none
  engine::AudioSource* musicSource = nullptr;
  std::vector<SoundData> sounds;
  /// the combo effect's clips, first to strongest
  std::vector<engine::AudioClip*> comboClips;
  /// seconds of scaled time without a combo sound after which the combo starts again
  float comboResetDelay = 1.2f;

  void PlaySFX(const std::string& soundId);
  /// Puts the clip on the music channel with its looping flag; plays it unless music is muted.
  void PlayMusic(const std::string& soundId, bool loop);
  void StopMusic();
  void PlayComboSound();
  void ResetCombo();
  void ToggleSFX();
  void ToggleMusic();
  /// The player's volumes, in percent (0 to 100) of each channel's authored volume, beside the
  /// mute switches (a muted channel stays silent whatever its volume).
  void setVolumes(int musicPercent, int effectsPercent);

  bool sfxIsMuted() const { return sfxMuted; }
  bool musicIsMuted() const { return musicMuted; }
  /// How many combo sounds the current run has played.
  int comboCount() const { return comboIndex; }

  template <class Type>
  static void bind(Type& type) {
    type.field("sfxSource", &SoundManager::sfxSource)
        .field("musicSource", &SoundManager::musicSource)
        .field("sounds", &SoundManager::sounds)
        .field("comboClips", &SoundManager::comboClips)
        .field("comboResetDelay", &SoundManager::comboResetDelay)
        .template method<const std::string&>("PlaySFX", &SoundManager::PlaySFX)
        .method("StopMusic", &SoundManager::StopMusic)
        .method("PlayComboSound", &SoundManager::PlayComboSound)
        .method("ResetCombo", &SoundManager::ResetCombo)
        .method("ToggleSFX", &SoundManager::ToggleSFX)
        .method("ToggleMusic", &SoundManager::ToggleMusic);
  }

 protected:
  void onCreate() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  void discard();

  std::map<std::string, engine::AudioClip*> soundLookup;
  int comboIndex = 0;
  float comboResetTimer = 0.0f;
  bool sfxMuted = false;
  bool musicMuted = false;
  /// the channels' volumes as authored, which the player's percentages scale
  float sfxVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  /// objects of later managers waiting to be removed (by id, as their scene may go first)
  std::vector<unsigned long> discarded_;
};
