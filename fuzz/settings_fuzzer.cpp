// The user's settings.json.
#include "engine/resources/resource_error.hpp"
#include "fuzz/fuzz_files.hpp"
#include "platform/settings.hpp"

// Reads the same file in two ways: load may refuse it with ResourceError, while loadOrDefaults
// stands outside the try, so an exception from it reaches the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzzing::writeFile("config/settings.json", data, size);
  try {
    (void)platform::Settings::load(file);
  } catch (const engine::ResourceError&) {
  }
  (void)platform::Settings::loadOrDefaults(file);
  return 0;
}
