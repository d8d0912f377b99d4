/*
 * The screen saver is disabled by `keepAwake` if SDL video is already up, else by `windowCreated`
 * once a request was remembered.
 */
#include "platform/screen_awake.hpp"

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace platform {

void SdlScreenAwake::keepAwake() {
  requested_ = true;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) apply();
}

void SdlScreenAwake::windowCreated() {
  if (requested_) apply();
}

void SdlScreenAwake::apply() {
  SDL_DisableScreenSaver();
  spdlog::debug("Screen saver held off while the game runs");
}

}  // namespace platform
