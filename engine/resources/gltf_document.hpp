#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One parsed glTF 2.0 model (`.gltf` or `.glb`), kept by Resources so that its meshes, skins
/// and animations are read from a single parse. Images inside the model are not decoded: the
/// game's textures are separate resources. Engine-internal: only engine sources include this.
class GltfDocument {
 public:
  /// Throws ResourceError naming the file when the model cannot be parsed.
  /// Buffers and images the model names by uri are read only from inside `root` (the asset
  /// folder; the model's own folder when empty).
  static std::unique_ptr<GltfDocument> fromFile(const std::filesystem::path& file,
                                                const std::filesystem::path& root = {});

  const std::filesystem::path& file() const { return file_; }
  const std::string& name() const { return name_; }
  const tinygltf::Model& model() const { return model_; }

  /// Accessor `index` as `count × components` floats; normalised integers are mapped to 0..1
  /// (or −1..1). `field` names the referring property in errors
  /// ("meshes[0].primitives[1].POSITION").
  std::vector<float> readFloats(int index, const std::string& field, int components) const;
  /// Accessor `index` as unsigned integers (indices, joints).
  std::vector<uint32_t> readUints(int index, const std::string& field, int components) const;

  /// The node's name, or "node<i>" for an unnamed node.
  std::string nodeName(int node) const;
  /// Index of the node's parent, -1 for a root.
  int parentOf(int node) const { return parents_.at(static_cast<size_t>(node)); }

  [[noreturn]] void fail(const std::string& field, const std::string& message) const;

 private:
  GltfDocument(std::filesystem::path file, tinygltf::Model model);
  template <class T>
  std::vector<T> read(int index, const std::string& field, int components, bool wantFloat) const;

  std::filesystem::path file_;
  std::string name_;
  tinygltf::Model model_;
  std::vector<int> parents_;
};

}  // namespace engine
