/*
 * Reads image files into RGBA textures, or only their size. fromFile pulls the whole file into
 * memory, compares its first bytes with its extension, and only then hands it to stb_image, which
 * reads either the header or the pixels. Reading and decoding failures become a ResourceError.
 */
#include "engine/resources/texture.hpp"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <stdexcept>

#include "engine/resources/resource_error.hpp"

namespace engine {

// Checks the members, since the parameters are already moved from. Negative sizes are ruled out
// before the casts to size_t, where they would wrap to huge values; a 2 x 3 image needs 24 bytes.
Texture::Texture(std::string name, int width, int height, std::vector<unsigned char> pixels)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {
  if (width_ < 0 || height_ < 0 ||
      pixels_.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
    throw std::invalid_argument("texture '" + name_ + "': pixel data does not match " +
                                std::to_string(width_) + " x " + std::to_string(height_) + " RGBA");
  }
}

Texture::Texture(SizeOnly, std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height) {}

namespace {

// The decoder picks its format from the content, so a file named .png that holds another
// format would reach that format's decoder. A file's first bytes must match its extension.
bool contentMatchesExtension(const std::filesystem::path& file, const std::string& head) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; a
  // file shorter than the signature fails it.
  if (ext == ".png") return head.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
  if (ext == ".jpg" || ext == ".jpeg") return head.rfind("\xff\xd8\xff", 0) == 0;
  if (ext == ".bmp") return head.rfind("BM", 0) == 0;
  return true;  // TGA has no signature
}

}  // namespace

std::unique_ptr<Texture> Texture::fromFile(const std::filesystem::path& file, std::string name,
                                           bool decode) {
  std::ifstream in(file, std::ios::binary);
  // In blocks, not a character at a time: every image of a scene is read whole, headless too.
  std::string bytes;
  char block[64 * 1024];
  // A short last block makes read fail, but gcount still tells how much arrived: 70000 bytes come
  // as 65536, then 4464, then 0, which ends the loop.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.append(block, static_cast<size_t>(in.gcount()));
  if (!in.eof()) throw ResourceError(file, "", "cannot be read");
  if (!contentMatchesExtension(file, bytes.substr(0, 8))) {
    throw ResourceError(
        file, "", "not a readable image (its content is not of the kind its extension names)");
  }
  const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
  int w = 0;
  int h = 0;
  int channels = 0;
  if (!decode) {
    if (stbi_info_from_memory(encoded, length, &w, &h, &channels) == 0) {
      const char* why = stbi_failure_reason();
      throw ResourceError(
          file, "",
          std::string("not a readable image (") + (why != nullptr ? why : "unknown") + ")");
    }
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<Texture>(new Texture(SizeOnly{}, std::move(name), w, h));
  }
  // The 4 asks for RGBA output whatever the file stores; channels receives the file's own count,
  // so the buffer size below must not use it.
  unsigned char* data = stbi_load_from_memory(encoded, length, &w, &h, &channels, 4);
  if (data == nullptr) {
    const char* why = stbi_failure_reason();
    throw ResourceError(
        file, "", std::string("not a readable image (") + (why != nullptr ? why : "unknown") + ")");
  }
  std::vector<unsigned char> pixels(data,
                                    data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return std::make_unique<Texture>(std::move(name), w, h, std::move(pixels));
}

}  // namespace engine
