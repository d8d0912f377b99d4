/*
 * Plays the game's effects and music through two audio channels and looks clips up by id in a map
 * built once at creation. The first live manager claims the shared Instance and is kept across
 * scene loads; a later one only queues its object's id with the first, which destroys it on its
 * next update. Creation must settle the channels before it applies the stored mute switches and
 * the volume percentages. The per-frame update also times out the combo run that the combo sounds
 * advance.
 */
#include "frontend/sound_manager.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/store/preference_store.hpp"
#include "frontend/game_settings_service.hpp"

SoundManager* SoundManager::Instance = nullptr;

namespace {

constexpr const char* kSfxMutedKey = "SFXMuted";
constexpr const char* kMusicMutedKey = "MusicMuted";

}  // namespace

void SoundManager::onCreate() {
  if (Instance != nullptr && Instance != this) {
    discard();
    return;
  }
  Instance = this;
  world().dontDestroyOnLoad(gameObject());

  if (sfxSource == nullptr) {
    sfxSource = &gameObject().addComponent<engine::AudioSource>();
    sfxSource->playOnAwake = false;
  }
  if (musicSource == nullptr) {
    musicSource = &gameObject().addComponent<engine::AudioSource>();
    musicSource->loop = true;
    musicSource->playOnAwake = false;
  }

  soundLookup.clear();
  for (const SoundData& entry : sounds) {
    // The first entry with an id wins; a later duplicate is logged and left out of the map.
    if (soundLookup.count(entry.soundId) != 0) {
      spdlog::error("SoundManager: Duplicate sound ID → {}", entry.soundId);
      continue;
    }
    soundLookup.emplace(entry.soundId, entry.clip);
  }

  const engine::PreferenceStore* prefs = engine::preferences(world());
  sfxMuted = prefs != nullptr && prefs->getInt(kSfxMutedKey) == 1;
  musicMuted = prefs != nullptr && prefs->getInt(kMusicMutedKey) == 1;
  sfxSource->setMute(sfxMuted);
  musicSource->setMute(musicMuted);
  // The authored volumes must be read before setVolumes overwrites the channels, because every
  // later percentage is taken from them.
  sfxVolume_ = sfxSource->volume;
  musicVolume_ = musicSource->volume;
  if (const GameSettingsService* settings = GameSettingsService::of(world()))
    setVolumes(settings->settings().musicVolume, settings->settings().effectsVolume);
}

void SoundManager::setVolumes(int musicPercent, int effectsPercent) {
  // Scaling starts from the authored volume, so repeated calls don't compound: 0.8 at 50 percent
  // gives 0.4 however often it is set. Percentages below 0 count as 0, and 100 or more gives the
  // authored volume.
  const auto scale = [](float authored, int percent) {
    return percent >= 100 ? authored
                          : authored * static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  };
  if (sfxSource != nullptr) sfxSource->volume = scale(sfxVolume_, effectsPercent);
  if (musicSource != nullptr) musicSource->volume = scale(musicVolume_, musicPercent);
}

void SoundManager::discard() {
  // Removing the object from inside its own creation would free it while the scene that is
  // being built still walks its components; it goes quiet now and the live manager removes it
  // on its next frame.
  gameObject().setActive(false);
  Instance->discarded_.push_back(gameObject().id());
}

void SoundManager::onUpdate() {
  if (!discarded_.empty()) {
    for (engine::GameObject* o : world().objects(true)) {
      if (std::find(discarded_.begin(), discarded_.end(), o->id()) != discarded_.end())
        world().destroy(*o);
    }
    discarded_.clear();
  }
  if (comboIndex > 0) {
    comboResetTimer += world().time().deltaTime();
    if (comboResetTimer >= comboResetDelay) ResetCombo();
  }
}

void SoundManager::onDestroy() {
  // A discarded manager is destroyed while the first still lives, so only the holder may clear the
  // pointer.
  if (Instance == this) Instance = nullptr;
}

void SoundManager::PlaySFX(const std::string& soundId) {
  if (sfxMuted) return;
  const auto it = soundLookup.find(soundId);
  if (it == soundLookup.end()) {
    spdlog::warn("SoundManager: Sound not found → {}", soundId);
    return;
  }
  if (sfxSource != nullptr && it->second != nullptr) sfxSource->playOneShot(it->second);
}

void SoundManager::PlayMusic(const std::string& soundId, bool loop) {
  const auto it = soundLookup.find(soundId);
  if (it == soundLookup.end()) {
    spdlog::warn("SoundManager: Music not found → {}", soundId);
    return;
  }
  if (musicSource == nullptr) return;
  // Clip and loop flag are set even while muted, so that ToggleMusic has the right clip to start
  // when music is unmuted.
  musicSource->clip = it->second;
  musicSource->loop = loop;
  if (!musicMuted) musicSource->play();
}

void SoundManager::StopMusic() {
  if (musicSource != nullptr) musicSource->stop();
}

void SoundManager::PlayComboSound() {
  // A muted call returns before the counter and timer change, so it neither advances the run nor
  // keeps it alive.
  if (sfxMuted || comboClips.empty()) return;
  const int last = static_cast<int>(comboClips.size()) - 1;
  // Past the last clip the strongest one repeats while the counter goes on: with three clips, five
  // calls pick indices 0, 1, 2, 2, 2.
  engine::AudioClip* clip = comboClips[static_cast<size_t>(std::clamp(comboIndex, 0, last))];
  if (sfxSource != nullptr && clip != nullptr) sfxSource->playOneShot(clip);
  ++comboIndex;
  comboResetTimer = 0.0f;
}

void SoundManager::ResetCombo() {
  comboIndex = 0;
  comboResetTimer = 0.0f;
}

void SoundManager::ToggleSFX() {
  sfxMuted = !sfxMuted;
  if (sfxSource != nullptr) sfxSource->setMute(sfxMuted);
  if (engine::PreferenceStore* prefs = engine::preferences(world()))
    prefs->setInt(kSfxMutedKey, sfxMuted ? 1 : 0);
}

void SoundManager::ToggleMusic() {
  musicMuted = !musicMuted;
  if (musicSource != nullptr) {
    musicSource->setMute(musicMuted);
    if (musicMuted) {
      musicSource->stop();
    } else {
      musicSource->play();
    }
  }
  if (engine::PreferenceStore* prefs = engine::preferences(world())) {
    prefs->setInt(kMusicMutedKey, musicMuted ? 1 : 0);
  }
}
