/*
 * Turns a library's file name into a table of function pointers that the back-end calls through.
 * The file is loaded, each function is looked up by name, and the finished table goes into a
 * process-wide map that answers later calls. Only a complete table is stored, so a failed attempt
 * is made afresh the next time.
 */
#include "engine/audio/sdl_mixer_library.hpp"

#include <map>
#include <memory>

#include "engine/core/shared_library.hpp"

namespace engine {

const SdlMixerLibrary* SdlMixerLibrary::open(const std::string& file, std::string& why) {
  // Bound once per file; the library itself stays loaded, as chunks and the mixer thread may
  // outlive any one back-end.
  static std::map<std::string, std::unique_ptr<SdlMixerLibrary>> bound;
  if (auto it = bound.find(file); it != bound.end()) return it->second.get();
  void* handle = openSharedLibrary(file, why);
  if (handle == nullptr) return nullptr;
  auto library = std::make_unique<SdlMixerLibrary>();
  SdlMixerLibrary& l = *library;
  std::string missing;
  // The chain stops at the first lookup that fails; the pointers after it stay null, so the table
  // is dropped below.
  const bool all = bindFunction(handle, "Mix_Init", l.init, missing) &&
                   bindFunction(handle, "Mix_Quit", l.quit, missing) &&
                   bindFunction(handle, "Mix_OpenAudio", l.openAudio, missing) &&
                   bindFunction(handle, "Mix_CloseAudio", l.closeAudio, missing) &&
                   bindFunction(handle, "Mix_AllocateChannels", l.allocateChannels, missing) &&
                   bindFunction(handle, "Mix_LoadWAV_RW", l.loadWavRw, missing) &&
                   bindFunction(handle, "Mix_FreeChunk", l.freeChunk, missing) &&
                   bindFunction(handle, "Mix_PlayChannelTimed", l.playChannelTimed, missing) &&
                   bindFunction(handle, "Mix_HaltChannel", l.haltChannel, missing) &&
                   bindFunction(handle, "Mix_Volume", l.volume, missing) &&
                   bindFunction(handle, "Mix_Pause", l.pause, missing) &&
                   bindFunction(handle, "Mix_Resume", l.resume, missing) &&
                   bindFunction(handle, "Mix_Playing", l.playing, missing) &&
                   bindFunction(handle, "Mix_SetPostMix", l.setPostMix, missing);
  if (!all) {
    why = file + " has no " + missing;
    return nullptr;
  }
  // The map holds each table through a pointer, so the reference a back-end keeps stays valid when
  // more files are added.
  return bound.emplace(file, std::move(library)).first->second.get();
}

}  // namespace engine
