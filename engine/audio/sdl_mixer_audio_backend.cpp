/*
 * Plays voices on SDL_mixer channels, or hands back a silent back-end when the device cannot be
 * had. A started voice leads from its clip to a cached chunk and then to a channel; two tables,
 * voice to channel and channel to voice, must agree before a later call touches that channel.
 * While the game calls in from the main thread, the mixer's thread passes each mixed buffer
 * through the limiter. A process-wide flag, raised by open() and lowered by the destructor, keeps
 * a second device from being opened.
 */
#include "engine/audio/sdl_mixer_audio_backend.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/sdl_mixer_library.hpp"
#include "engine/audio/silent_audio_backend.hpp"
#include "engine/audio/wav_file.hpp"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kFirstMixChannels = 32;
// Channels double from 32 through 64 and 128 up to this count; beyond it, a voice that finds none
// free is dropped with a warning.
constexpr int kMostMixChannels = 256;

bool mixerOpen = false;

void ignoreAlsaLine(const char*, int, const char*, int, const char*, ...) {}

// While SDL looks for a device, the ALSA library prints its own lines on stderr for every sound
// card it does not find; on a machine without sound the one warning of open() says it all. SDL
// loads the same library later and shares its handler; the handle is kept so that it stays.
void quietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&ignoreAlsaLine);
}

}  // namespace

std::unique_ptr<AudioBackend> SdlMixerAudioBackend::open(const std::string& driver,
                                                         const std::string& library) {
  if (mixerOpen) {
    spdlog::warn("Audio: the sound device is already in use; this world plays no sound");
    return std::make_unique<SilentAudioBackend>();
  }
  std::string why;
  const SdlMixerLibrary* mix =
      SdlMixerLibrary::open(library.empty() ? SdlMixerLibrary::kFile : library, why);
  if (mix == nullptr) {
    spdlog::warn("Audio: {}; playing without sound", why);
    return std::make_unique<SilentAudioBackend>();
  }
  quietAlsa();
  if (!driver.empty())
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  const int initResult = SDL_InitSubSystem(SDL_INIT_AUDIO);
  // Reset straight after the initialisation, whether it worked or not, so that the forced driver
  // does not carry over to later SDL calls.
  if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (initResult != 0) {
    spdlog::warn("Audio: no audio device ({}); playing without sound", SDL_GetError());
    return std::make_unique<SilentAudioBackend>();
  }
  if (mix->openAudio(kFrequency, MIX_DEFAULT_FORMAT, kDeviceChannels, kBufferFrames) != 0) {
    spdlog::warn("Audio: no audio device ({}); playing without sound", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SilentAudioBackend>();
  }
  // OGG decoding is needed only for OGG clips; the warning comes when one fails to load.
  mix->init(MIX_INIT_OGG);
  mixerOpen = true;
  std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend(*mix, kFrequency));
  // One slot per channel the mixer really allocated; 0 means unowned, which works because
  // AudioSystem numbers its voices from 1.
  backend->owners_.assign(static_cast<size_t>(mix->allocateChannels(kFirstMixChannels)), 0);
  mix->setPostMix(&SdlMixerAudioBackend::limit, backend.get());
  spdlog::info("Audio: SDL_mixer on the '{}' driver", SDL_GetCurrentAudioDriver());
  return backend;
}

SdlMixerAudioBackend::SdlMixerAudioBackend(const SdlMixerLibrary& mix, int frequency)
    : mix_(mix), limiter_(kCeiling, kReleaseSeconds, frequency) {}

void SdlMixerAudioBackend::limit(void* self, std::uint8_t* stream, int bytes) {
  // The device was opened with signed 16-bit samples in the machine's order, two channels.
  auto* backend = static_cast<SdlMixerAudioBackend*>(self);
  const auto frames = static_cast<std::size_t>(bytes) / (sizeof(std::int16_t) * kDeviceChannels);
  backend->limiter_.process(reinterpret_cast<std::int16_t*>(stream), frames, kDeviceChannels);
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  // The order matters: the hook goes first, as the mixer thread could otherwise reach a limiter
  // being destroyed, and the channels halt before the chunks they read are freed. Only then is the
  // device closed.
  mix_.setPostMix(nullptr, nullptr);
  mix_.haltChannel(-1);
  for (auto& [serial, chunk] : chunks_) {
    if (chunk != nullptr) mix_.freeChunk(chunk);
  }
  mix_.closeAudio();
  mix_.quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixerOpen = false;
}

// Decodes on first use and keeps the result until the destructor, so no chunk is freed while a
// channel plays it. A failure is stored as null, which spares later starts another attempt. A
// clip's file wins over its samples.
Mix_Chunk* SdlMixerAudioBackend::chunkFor(const AudioClip& clip) {
  if (auto it = chunks_.find(clip.serial()); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  std::string problem = "no file and no samples";
  if (!clip.file().empty()) {
    if (SDL_RWops* rw = SDL_RWFromFile(clip.file().string().c_str(), "rb")) {
      chunk = mix_.loadWavRw(rw, 1);
      if (chunk == nullptr) problem = SDL_GetError();
    } else {
      problem = SDL_GetError();
    }
  } else if (!clip.samples().empty()) {
    const std::vector<std::uint8_t> wav =
        encodeWav(clip.samples(), clip.channels(), clip.frequency());
    // The mixer decodes into memory of its own, so `wav` may go when this block ends; the final 1
    // has it close the stream.
    chunk = mix_.loadWavRw(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (chunk == nullptr) problem = SDL_GetError();
  }
  if (chunk == nullptr) {
    const std::string from =
        clip.file().empty() ? std::string("samples") : clip.file().generic_string();
    spdlog::warn("Audio: clip '{}' from {} cannot be decoded ({}); it plays silently", clip.name(),
                 from, problem);
  }
  chunks_[clip.serial()] = chunk;
  return chunk;
}

// Voice 5 may end on channel 3 and voice 9 then be given that channel: `channels_` still maps 5 to
// 3, but the owner is 9, so voice 5 gets -1 and cannot touch it.
int SdlMixerAudioBackend::channelOf(VoiceId id) const {
  auto it = channels_.find(id);
  if (it == channels_.end()) return -1;
  const int channel = it->second;
  return owners_[static_cast<size_t>(channel)] == id ? channel : -1;
}

void SdlMixerAudioBackend::applyVolume(int channel, const VoiceSettings& settings) {
  // Full volume gives 1.0 * 0.5 * 128 = 64. The clamp also keeps out negative numbers, which
  // Mix_Volume takes as a query and not as a setting.
  const int volume =
      settings.mute ? 0
                    : static_cast<int>(std::lround(settings.volume * kHeadroom * MIX_MAX_VOLUME));
  mix_.volume(channel, std::clamp(volume, 0, MIX_MAX_VOLUME));
}

void SdlMixerAudioBackend::start(VoiceId id, const AudioClip& clip, const VoiceSettings& settings) {
  // A restart under the same id must free its old channel first, or that sound would play on with
  // no voice left to stop it.
  stop(id);
  Mix_Chunk* chunk = chunkFor(clip);
  if (chunk == nullptr) return;
  const int loops = settings.loop ? -1 : 0;
  int channel = mix_.playChannelTimed(-1, chunk, loops, -1);
  if (channel < 0 && owners_.size() < static_cast<size_t>(kMostMixChannels)) {
    owners_.resize(static_cast<size_t>(mix_.allocateChannels(static_cast<int>(owners_.size()) * 2)),
                   0);
    channel = mix_.playChannelTimed(-1, chunk, loops, -1);
  }
  if (channel < 0) {
    spdlog::warn("Audio: no free mixer channel for clip '{}' ({})", clip.name(), SDL_GetError());
    return;
  }
  // Set the volume and the pause at once, before the mixer thread has mixed much of the chunk.
  applyVolume(channel, settings);
  // Pausing all channels holds only those playing at that moment, so a voice started later needs a
  // pause of its own.
  if (paused_) mix_.pause(channel);
  owners_[static_cast<size_t>(channel)] = id;
  channels_[id] = channel;
}

void SdlMixerAudioBackend::update(VoiceId id, const VoiceSettings& settings) {
  const int channel = channelOf(id);
  // Only volume and mute take effect here; looping was fixed when the channel started.
  if (channel >= 0) applyVolume(channel, settings);
}

void SdlMixerAudioBackend::stop(VoiceId id) {
  const int channel = channelOf(id);
  if (channel >= 0) {
    mix_.haltChannel(channel);
    owners_[static_cast<size_t>(channel)] = 0;
  }
  channels_.erase(id);
}

void SdlMixerAudioBackend::setPaused(bool paused) {
  paused_ = paused;
  if (paused) {
    mix_.pause(-1);
  } else {
    mix_.resume(-1);
  }
}

bool SdlMixerAudioBackend::sounding(VoiceId id) const {
  const int channel = channelOf(id);
  return channel >= 0 && mix_.playing(channel) != 0;
}

}  // namespace engine
