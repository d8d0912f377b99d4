// A sound file's RIFF/WAVE header and chunks, as the clip library reads them.
#include <stdexcept>

#include "engine/audio/wav_file.hpp"
#include "fuzz/fuzz_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzzing::writeFile("sounds/fuzzed.wav", data, size);
  try {
    const engine::WavInfo info = engine::readWavInfo(file);
    (void)info.length();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
