/*
 * Computes a skeleton's joint matrices in one depth-first walk of the transform tree. compute()
 * fills the new part of the output with the fallback and sets up a found flag per joint and a
 * count of joints still open. visit() then overwrites a joint's slot at its first match and goes
 * no deeper once that count is zero. Name tables are cached per skeleton address.
 */
#include "engine/render/skin_pose.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/resources/skeleton.hpp"

namespace engine {

const SkinPose::JointNames& SkinPose::namesOf(const Skeleton& skeleton) {
  auto it = names_.find(&skeleton);
  if (it != names_.end()) return it->second;
  JointNames names;
  const auto& list = skeleton.jointNames();
  // emplace keeps the first of two equal names, so the later joint is never matched and stays at
  // the fallback.
  for (size_t i = 0; i < list.size(); ++i) names.index.emplace(list[i], static_cast<int>(i));
  return names_.emplace(&skeleton, std::move(names)).first->second;
}

void SkinPose::compute(const Skeleton& skeleton, const Transform& searchRoot,
                       const glm::mat4& fallback, std::vector<glm::mat4>& out) {
  const JointNames& names = namesOf(skeleton);
  const size_t count = skeleton.jointNames().size();
  // With 10 matrices already in out and 4 joints, visit() writes slots 10 to 13.
  const size_t first = out.size();
  out.resize(first + count, fallback);
  std::vector<char> found(count, 0);
  size_t remaining = count;
  // visit() applies the root's own local matrix, so the walk has to start from its parent's world
  // matrix.
  const glm::mat4 parentWorld =
      searchRoot.parent() != nullptr ? searchRoot.parent()->localToWorldMatrix() : glm::mat4(1.0f);
  visit(searchRoot, parentWorld, names, skeleton, out.data() + first, found, remaining);
}

void SkinPose::visit(const Transform& node, const glm::mat4& parentWorld, const JointNames& names,
                     const Skeleton& skeleton, glm::mat4* joints, std::vector<char>& found,
                     size_t& remaining) {
  const glm::mat4 world = parentWorld * node.localMatrix();
  auto it = names.index.find(node.gameObject().name());
  if (it != names.index.end() && found[static_cast<size_t>(it->second)] == 0) {
    const auto j = static_cast<size_t>(it->second);
    found[j] = 1;
    --remaining;
    const auto& inverseBind = skeleton.inverseBindMatrices();
    joints[j] = j < inverseBind.size() ? world * inverseBind[j] : world;
  }
  for (const Transform* child : node.children()) {
    if (remaining == 0) return;
    visit(*child, world, names, skeleton, joints, found, remaining);
  }
}

}  // namespace engine
