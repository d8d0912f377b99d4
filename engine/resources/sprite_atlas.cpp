/*
 * Turns an atlas JSON file into sprites that share one texture. The image is settled first,
 * because each rectangle is checked against its size; the entries are then read in turn, with the
 * place in the JSON passed along for error messages. The sprites hold a plain pointer to the
 * texture and do not own it.
 */
#include "engine/resources/sprite_atlas.hpp"

#include <set>

#include "engine/resources/json_file.hpp"
#include "engine/resources/resources.hpp"

namespace engine {

namespace {
constexpr std::string_view kAtlasExtension = "atlas.json";
}

std::vector<std::unique_ptr<Sprite>> readSpriteAtlas(const std::filesystem::path& file,
                                                     Resources& resources) {
  const JsonFile json(file);
  const auto& root = json.root();
  json.expectObject(root, "", {"image", "sprites"});

  // Without "image" the atlas draws on the picture of the same name beside it.
  std::string imagePath;
  if (const auto* image = json.member(root, "", "image", false)) {
    imagePath = json.string(*image, "image");
  } else {
    // Rebuilds the asset path from the file's own place: with root assets, the file
    // assets/UI/icons.atlas.json gives UI/icons, with forward slashes on every platform.
    const auto relative = file.parent_path().lexically_relative(resources.assetRoot());
    imagePath = (relative / Resources::stripExtension(file, {std::string(kAtlasExtension)}))
                    .generic_string();
  }
  Texture* texture = resources.load<Texture>(imagePath);
  if (texture == nullptr) json.fail("image", "no image '" + imagePath + "' under the asset root");

  const auto& list = *json.member(root, "", "sprites", true);
  if (!list.is_array()) json.fail("sprites", "expected an array");
  std::vector<std::unique_ptr<Sprite>> out;
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string field = JsonFile::index("sprites", i);
    const auto& entry = list[i];
    json.expectObject(entry, field, {"name", "x", "y", "w", "h"});
    std::string name =
        json.string(*json.member(entry, field, "name", true), JsonFile::join(field, "name"));
    if (name.empty()) json.fail(JsonFile::join(field, "name"), "must not be empty");
    // The set keeps its own copy of the name, so moving the name into the sprite further down
    // leaves the duplicate check intact.
    if (!names.insert(name).second)
      json.fail(JsonFile::join(field, "name"), "'" + name + "' is listed twice");
    PixelRect rect;
    rect.x = json.integer(*json.member(entry, field, "x", true), JsonFile::join(field, "x"));
    rect.y = json.integer(*json.member(entry, field, "y", true), JsonFile::join(field, "y"));
    rect.width = json.integer(*json.member(entry, field, "w", true), JsonFile::join(field, "w"));
    rect.height = json.integer(*json.member(entry, field, "h", true), JsonFile::join(field, "h"));
    if (rect.x < 0 || rect.y < 0) json.fail(field, "the rectangle starts outside the image");
    if (rect.width <= 0 || rect.height <= 0)
      json.fail(field, "the rectangle must have a positive size");
    // The far edges are exclusive: on an image 64 wide, x 48 with width 16 ends at 64 and passes,
    // while width 17 gives 65 and fails. Only the size is used, so textures loaded without pixels
    // work too.
    if (rect.x + rect.width > texture->width() || rect.y + rect.height > texture->height()) {
      json.fail(field, "the rectangle reaches past the " + std::to_string(texture->width()) +
                           " x " + std::to_string(texture->height()) + " image");
    }
    out.push_back(std::make_unique<Sprite>(std::move(name), texture, rect));
  }
  return out;
}

}  // namespace engine
