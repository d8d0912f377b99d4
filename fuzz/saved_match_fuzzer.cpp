// A saved match (--replay's file): any bytes are either read whole or refused with a message.
#include <string_view>

#include "engine/replay/saved_match.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)engine::SavedMatch::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                    "fuzz.nutmeg-match");
  } catch (const engine::SavedMatchError&) {
  }
  return 0;
}
