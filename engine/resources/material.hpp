#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {

class Resources;
class Texture;

/// Surface settings the drawing back-end reads: a main texture and a colour that tints it.
///
/// A material loaded by path is shared by everything that names that path, so writing its
/// fields dresses all of them at once (both teams' kits work this way). `instantiate` gives an
/// object its own copy. Game code writes the public fields at any time; the drawing back-end
/// only reads them.
class Material {
 public:
  explicit Material(std::string name, Texture* mainTexture = nullptr,
                    glm::vec4 colour = glm::vec4(1.0f));

  const std::string& name() const { return name_; }
  /// A per-object copy owned by the same Resources (so it lives as long as the world).
  /// Throws std::logic_error for a material that Resources does not own.
  Material* instantiate() const;
  /// True for copies made by instantiate.
  bool isInstance() const { return instance_; }

  /// Reads a `.material.json` file; a texture path that does not exist is an error naming the
  /// field.
  static std::unique_ptr<Material> fromFile(const std::filesystem::path& file, std::string name,
                                            Resources& resources);

  /// none draws the colour alone
  Texture* mainTexture = nullptr;
  /// linear RGBA, 0..1
  glm::vec4 colour{1.0f};

 private:
  friend class Resources;
  std::string name_;
  Resources* owner_ = nullptr;
  bool instance_ = false;
};

}  // namespace engine
