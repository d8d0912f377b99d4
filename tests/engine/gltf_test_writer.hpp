/*
 * Packs vertex and index arrays into one byte buffer and records a buffer view and an accessor for
 * each, so that a model can be put together in code and written to disk. The typed add calls
 * return the accessor index, which the caller uses in its own entries of the public JSON tree. The
 * buffer entry itself is made only on saving, in a copy of that tree.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_gltf {

/// Builds a small glTF 2.0 file in memory (one embedded buffer) so tests can write the exact
/// model they read back.
class GltfWriter {
 public:
  nlohmann::json doc = {{"asset", {{"version", "2.0"}}}};

  int floats(const std::vector<float>& values, const std::string& type) {
    return add(values.data(), values.size() * sizeof(float), 5126, count(values.size(), type), type,
               false);
  }
  int ushorts(const std::vector<uint16_t>& values, const std::string& type) {
    return add(values.data(), values.size() * sizeof(uint16_t), 5123, count(values.size(), type),
               type, false);
  }
  int ubytes(const std::vector<uint8_t>& values, const std::string& type, bool normalised = false) {
    return add(values.data(), values.size(), 5121, count(values.size(), type), type, normalised);
  }

  void save(const std::filesystem::path& file) {
    nlohmann::json out = doc;
    // Set on the copy, so the tree gains no buffer entry and a later save, after more arrays,
    // writes the new length.
    out["buffers"] =
        nlohmann::json::array({{{"byteLength", bin_.size()},
                                {"uri", "data:application/octet-stream;base64," + base64(bin_)}}});
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << out.dump(1);
  }

  /// As save, but the buffer goes to its own file `bin`, which the model names by `uri`.
  void saveWithBufferFile(const std::filesystem::path& file, const std::string& uri,
                          const std::filesystem::path& bin) {
    nlohmann::json out = doc;
    out["buffers"] = nlohmann::json::array({{{"byteLength", bin_.size()}, {"uri", uri}}});
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_directories(bin.parent_path());
    std::ofstream(file) << out.dump(1);
    // Binary mode keeps newline bytes from being translated on platforms that do so.
    std::ofstream(bin, std::ios::binary)
        .write(reinterpret_cast<const char*>(bin_.data()),
               static_cast<std::streamsize>(bin_.size()));
  }

 private:
  static size_t count(size_t n, const std::string& type) {
    // A type outside these four counts as 16 components, which is right for MAT4. The division
    // drops a partial element: 7 floats as VEC3 count as 2 elements.
    const size_t per = type == "SCALAR" ? 1
                       : type == "VEC2" ? 2
                       : type == "VEC3" ? 3
                       : type == "VEC4" ? 4
                                        : 16;
    return n / per;
  }

  // Pads the buffer to a multiple of 4 before appending, which keeps the offsets aligned for the
  // component sizes used here: after 3 ushorts (6 bytes) the next array starts at 8. The padding
  // lies outside both views.
  int add(const void* data, size_t bytes, int componentType, size_t elements,
          const std::string& type, bool normalised) {
    while (bin_.size() % 4 != 0) bin_.push_back(0);
    const size_t offset = bin_.size();
    bin_.resize(offset + bytes);
    std::memcpy(bin_.data() + offset, data, bytes);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    nlohmann::json acc = {{"bufferView", doc["bufferViews"].size() - 1},
                          {"componentType", componentType},
                          {"count", elements},
                          {"type", type}};
    if (normalised) acc["normalized"] = true;
    doc["accessors"].push_back(acc);
    return static_cast<int>(doc["accessors"].size() - 1);
  }

  // Turns 3 bytes into 4 characters of 6 bits; missing bytes count as zero and their characters
  // become '='. A single byte 77 gives TQ==.
  static std::string base64(const std::vector<unsigned char>& in) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
      const uint32_t b = (uint32_t(in[i]) << 16) |
                         (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                         (i + 2 < in.size() ? uint32_t(in[i + 2]) : 0);
      out += table[(b >> 18) & 63];
      out += table[(b >> 12) & 63];
      out += i + 1 < in.size() ? table[(b >> 6) & 63] : '=';
      out += i + 2 < in.size() ? table[b & 63] : '=';
    }
    return out;
  }

  std::vector<unsigned char> bin_;
};

}  // namespace testing_gltf
