#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

/// The mixer library (SDL_mixer), opened when a mixer back-end starts instead of linked: behind it
/// come the synthesiser, the sound-file and desktop libraries it was built with, dozens of them,
/// which every run would otherwise load before its first frame, headless ones included.
struct SdlMixerLibrary {
  /// The file the game asks the dynamic loader for (Debian's libsdl2-mixer-2.0-0).
  static constexpr const char* kFile = "libSDL2_mixer-2.0.so.0";

  decltype(&::Mix_Init) init;
  decltype(&::Mix_Quit) quit;
  decltype(&::Mix_OpenAudio) openAudio;
  decltype(&::Mix_CloseAudio) closeAudio;
  decltype(&::Mix_AllocateChannels) allocateChannels;
  decltype(&::Mix_LoadWAV_RW) loadWavRw;
  decltype(&::Mix_FreeChunk) freeChunk;
  decltype(&::Mix_PlayChannelTimed) playChannelTimed;
  decltype(&::Mix_HaltChannel) haltChannel;
  decltype(&::Mix_Volume) volume;
  decltype(&::Mix_Pause) pause;
  decltype(&::Mix_Resume) resume;
  decltype(&::Mix_Playing) playing;
  decltype(&::Mix_SetPostMix) setPostMix;

  /// The library in `file`, loaded and bound once and then kept for the rest of the process;
  /// null when it cannot be loaded or lacks one of the functions, with the reason (naming the
  /// file) in `why`. Main thread only, like the back-end.
  static const SdlMixerLibrary* open(const std::string& file, std::string& why);
};

}  // namespace engine
