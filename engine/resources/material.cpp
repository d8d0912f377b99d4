/*
 * Reads a material file into a name, an optional texture and a colour, and makes per-object copies
 * of materials. Textures are loaded through Resources, so the material only points at them. Copies
 * are handed to the owning Resources, which is why `instantiate` works only once a material has an
 * owner.
 */
#include "engine/resources/material.hpp"

#include <stdexcept>

#include "engine/resources/json_file.hpp"
#include "engine/resources/resources.hpp"

namespace engine {

namespace {

// -1 marks a character that is not a hex digit; both cases of the letters are accepted.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts a hex string or an array of 3 or 4 numbers. Alpha stays 1 when it is not given. Array
// numbers are taken as written, without clamping to 0..1.
glm::vec4 readColour(const JsonFile& json, const nlohmann::json& j, const std::string& field) {
  glm::vec4 c(1.0f);
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      json.fail(field, "expected \"#rrggbb\" or \"#rrggbbaa\"");
    // "#ff8000" gives 255/255 = 1, 128/255 ≈ 0.502 and 0. The length check above leaves whole
    // digit pairs after the '#', so `s[i + 1]` stays inside the string.
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
      const int hi = hexDigit(s[i]);
      const int lo = hexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) json.fail(field, "expected \"#rrggbb\" or \"#rrggbbaa\"");
      c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return c;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    json.fail(field, "expected [r, g, b] or [r, g, b, a]");
  for (size_t i = 0; i < j.size(); ++i)
    c[static_cast<int>(i)] = json.number(j[i], JsonFile::index(field, i));
  return c;
}

}  // namespace

Material::Material(std::string name, Texture* mainTexture, glm::vec4 colour)
    : mainTexture(mainTexture), colour(colour), name_(std::move(name)) {}

// The copy keeps the name, colour and texture pointer, so later colour changes stay separate while
// the texture itself is shared. The caller gets a plain pointer and must not delete it.
Material* Material::instantiate() const {
  if (owner_ == nullptr)
    throw std::logic_error("material '" + name_ + "' is not owned by Resources");
  auto copy = std::make_unique<Material>(*this);
  copy->instance_ = true;
  return owner_->adopt(std::move(copy));
}

std::unique_ptr<Material> Material::fromFile(const std::filesystem::path& file, std::string name,
                                             Resources& resources) {
  const JsonFile json(file);
  const auto& root = json.root();
  json.expectObject(root, "", {"mainTexture", "colour"});
  auto material = std::make_unique<Material>(std::move(name));
  // An absent key and an explicit null both mean no texture. `colour` differs: it may be left out,
  // but null is refused by `readColour`.
  if (const auto* tex = json.member(root, "", "mainTexture", false);
      tex != nullptr && !tex->is_null()) {
    const std::string path = json.string(*tex, "mainTexture");
    material->mainTexture = resources.load<Texture>(path);
    if (material->mainTexture == nullptr)
      json.fail("mainTexture", "no image '" + path + "' under the asset root");
  }
  if (const auto* colour = json.member(root, "", "colour", false))
    material->colour = readColour(json, *colour, "colour");
  return material;
}

}  // namespace engine
