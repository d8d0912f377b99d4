#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/resources/sprite.hpp"

namespace engine {

class Resources;

/// Reads an atlas file (`<path>.atlas.json`, see docs/resources.md): the sprites it lists over
/// its image, in listed order. Throws ResourceError naming the file and field.
std::vector<std::unique_ptr<Sprite>> readSpriteAtlas(const std::filesystem::path& file,
                                                     Resources& resources);

}  // namespace engine
