#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

/// What the header of a RIFF/WAVE file says about its sound.
struct WavInfo {
  /// 1 integer PCM, 3 float, 0xFFFE extensible; others are compressed
  int formatTag = 0;
  int channels = 0;
  /// samples per second per channel
  int frequency = 0;
  int bitsPerSample = 0;
  std::uint64_t frames = 0;

  /// seconds
  double length() const { return frequency > 0 ? static_cast<double>(frames) / frequency : 0.0; }
};

/// Reads the header chunks of a WAV file without loading its samples. Throws std::runtime_error
/// naming the file and what is wrong with it. A data chunk that claims more bytes than the file
/// holds (as recorders that never finished writing leave it) counts only the bytes there are.
WavInfo readWavInfo(const std::filesystem::path& file);

/// A complete 16-bit PCM WAV file holding `samples` (interleaved by channel).
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int channels,
                                    int frequency);

}  // namespace engine
