#include "engine/resources/texture.hpp"

#include <stb_image.h>

#include <stdexcept>

#include "engine/resources/resource_error.hpp"

namespace engine {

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

std::unique_ptr<Texture> Texture::fromFile(const std::filesystem::path& file, std::string name,
                                           bool decode) {
  int w = 0;
  int h = 0;
  int channels = 0;
  if (!decode) {
    if (stbi_info(file.c_str(), &w, &h, &channels) == 0) {
      const char* why = stbi_failure_reason();
      throw ResourceError(
          file, "",
          std::string("not a readable image (") + (why != nullptr ? why : "unknown") + ")");
    }
    return std::unique_ptr<Texture>(new Texture(SizeOnly{}, std::move(name), w, h));
  }
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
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
