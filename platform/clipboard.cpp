/*
 * Copies text to the desktop through SDL, provided its video side is running, and reports failure
 * as false.
 */
#include "platform/clipboard.hpp"

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace platform {

bool SdlClipboard::setText(std::string_view text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    spdlog::info("No clipboard without a window; nothing copied");
    return false;
  }
  // SDL needs a terminated string, which a string_view need not be.
  const std::string copy(text);
  if (SDL_SetClipboardText(copy.c_str()) != 0) {
    spdlog::warn("Could not copy to the clipboard: {}", SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace platform
