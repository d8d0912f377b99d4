#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The joints a skinned mesh is bound to, as the model's skin lists them. Joint names are the
/// names of the bone objects in the scene; the drawing back-end multiplies each bone's world
/// matrix by its inverse bind matrix to skin the mesh. Read-only after loading.
class Skeleton {
 public:
  Skeleton(std::string name, std::vector<std::string> jointNames,
           std::vector<glm::mat4> inverseBindMatrices, std::vector<int> parents);

  const std::string& name() const { return name_; }
  const std::vector<std::string>& jointNames() const { return jointNames_; }
  /// One per joint; model space to the joint's space in the bind pose.
  const std::vector<glm::mat4>& inverseBindMatrices() const { return inverseBindMatrices_; }
  /// Index of each joint's parent joint, -1 for a root of the skeleton.
  const std::vector<int>& parents() const { return parents_; }
  /// -1 when no joint has that name.
  int jointIndex(std::string_view name) const;

 private:
  std::string name_;
  std::vector<std::string> jointNames_;
  std::vector<glm::mat4> inverseBindMatrices_;
  std::vector<int> parents_;
};

}  // namespace engine
