#pragma once

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Skeleton;
class Transform;

/// Joint matrices that put a skinned mesh where its bone objects stand.
///
/// Each joint's matrix is the world matrix of the bone object named as the joint times the
/// joint's inverse bind matrix, so skinned vertices come out in world space. Bones are looked up
/// by name below the search root (the root itself included), depth first, the first match
/// winning, afresh on every call: bone objects may come and go, and nothing is kept that could
/// dangle. A joint without a bone keeps its bind pose relative to `fallback` (the renderer's
/// world matrix), so a half-rigged model still draws in place. Used by the renderer every frame.
class SkinPose {
 public:
  /// Appends one matrix per joint of `skeleton` to `out`.
  void compute(const Skeleton& skeleton, const Transform& searchRoot, const glm::mat4& fallback,
               std::vector<glm::mat4>& out);

 private:
  struct JointNames {
    std::unordered_map<std::string, int> index;
  };
  const JointNames& namesOf(const Skeleton& skeleton);
  void visit(const Transform& node, const glm::mat4& parentWorld, const JointNames& names,
             const Skeleton& skeleton, glm::mat4* joints, std::vector<char>& found,
             size_t& remaining);

  std::unordered_map<const Skeleton*, JointNames> names_;
};

}  // namespace engine
