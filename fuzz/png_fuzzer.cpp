// An image file as a texture reads it.
#include "engine/resources/resource_error.hpp"
#include "engine/resources/texture.hpp"
#include "fuzz/fuzz_files.hpp"

// Decodes the input under one fixed file name, overwritten on each call. ResourceError is the
// accepted answer to a bad image; other exceptions escape to the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzzing::writeFile("textures/fuzzed.png", data, size);
  try {
    const auto texture = engine::Texture::fromFile(file, "fuzzed");
    (void)texture->width();
  } catch (const engine::ResourceError&) {
  }
  return 0;
}
