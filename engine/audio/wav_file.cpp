/*
 * Works out the format and length of a RIFF/WAVE file by walking its chunks, and builds 16-bit PCM
 * files in memory. The reader jumps from one chunk header to the next by offset, gathers the
 * format and frame count as it meets them, and returns at the first data chunk, so fmt has to come
 * before data. The helpers join and split numbers byte by byte, which keeps both directions
 * independent of the host's byte order.
 */
#include "engine/audio/wav_file.hpp"

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more shifted by
// 24 would not fit an int. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& problem) {
  throw std::runtime_error(file.generic_string() + ": " + problem);
}

}  // namespace

WavInfo readWavInfo(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(file, "cannot be opened");
  in.seekg(0, std::ios::end);
  const auto fileSize = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);

  std::array<std::uint8_t, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
      std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
    fail(file, "is not a RIFF/WAVE file");
  }

  WavInfo info;
  bool haveFormat = false;
  int blockAlign = 0;
  std::uint64_t factFrames = 0;
  bool haveFact = false;
  std::uint64_t offset = 12;
  // A chunk header takes 8 bytes, so fewer bytes than that at the end finish the walk. The same
  // condition keeps the subtraction for `available` from wrapping below zero.
  while (offset + 8 <= fileSize) {
    std::array<std::uint8_t, 8> header{};
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) break;
    const std::uint64_t size = le32(header.data() + 4);
    const std::uint64_t body = offset + 8;
    const std::uint64_t available = fileSize - body;
    if (std::memcmp(header.data(), "fmt ", 4) == 0) {
      // Both the claimed size and the bytes really left must cover the 16 read next.
      if (size < 16 || available < 16) fail(file, "fmt chunk is shorter than 16 bytes");
      std::array<std::uint8_t, 16> fmt{};
      in.read(reinterpret_cast<char*>(fmt.data()), fmt.size());
      info.formatTag = le16(fmt.data());
      info.channels = le16(fmt.data() + 2);
      info.frequency = static_cast<int>(le32(fmt.data() + 4));
      blockAlign = le16(fmt.data() + 12);
      info.bitsPerSample = le16(fmt.data() + 14);
      if (info.channels == 0) fail(file, "fmt chunk gives 0 channels");
      if (info.frequency == 0) fail(file, "fmt chunk gives a sample rate of 0");
      // The frame count below divides by this value, so zero has to be refused here.
      if (blockAlign == 0) fail(file, "fmt chunk gives a block size of 0");
      haveFormat = true;
    } else if (std::memcmp(header.data(), "fact", 4) == 0 && size >= 4 && available >= 4) {
      std::array<std::uint8_t, 4> fact{};
      in.read(reinterpret_cast<char*>(fact.data()), fact.size());
      factFrames = le32(fact.data());
      haveFact = true;
    } else if (std::memcmp(header.data(), "data", 4) == 0) {
      if (!haveFormat) fail(file, "data chunk comes before any fmt chunk");
      const std::uint64_t bytes = std::min(size, available);
      const bool uncompressed = info.formatTag == kFormatPcm || info.formatTag == kFormatFloat ||
                                info.formatTag == kFormatExtensible;
      if (uncompressed) {
        // The division drops an incomplete last frame: 10 bytes with a block size of 4 give 2
        // frames.
        info.frames = bytes / static_cast<std::uint64_t>(blockAlign);
      } else if (haveFact) {
        // In a compressed file a block does not stand for one frame, so the length comes from the
        // fact chunk, which must have come before the data.
        info.frames = factFrames;
      } else {
        fail(file, "compressed format " + std::to_string(info.formatTag) +
                       " without a fact chunk gives no length");
      }
      return info;
    }
    // Chunks are padded to an even size.
    offset = body + size + (size & 1u);
  }
  fail(file, haveFormat ? "has no data chunk" : "has no fmt chunk");
}

std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int channels,
                                    int frequency) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size counts what follows its own field: 4 bytes for WAVE, 24 for the fmt chunk and 8
  // for the data header make 36, plus the samples.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, static_cast<std::uint16_t>(channels));
  put32(out, static_cast<std::uint32_t>(frequency));
  // Bytes per second: 44100 Hz in stereo has 4-byte blocks and gives 176400.
  put32(out, static_cast<std::uint32_t>(frequency) * blockAlign);
  put16(out, blockAlign);
  put16(out, 16);
  putTag(out, "data");
  // Two bytes per sample keep this size even, so no padding byte has to follow the data.
  put32(out, dataBytes);
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine
