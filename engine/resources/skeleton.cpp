/*
 * Builds a skeleton from three parallel lists, where entry i of each describes joint i, and finds
 * a joint's index by its name.
 */
#include "engine/resources/skeleton.hpp"

#include <stdexcept>

namespace engine {

Skeleton::Skeleton(std::string name, std::vector<std::string> jointNames,
                   std::vector<glm::mat4> inverseBindMatrices, std::vector<int> parents)
    : name_(std::move(name)),
      jointNames_(std::move(jointNames)),
      inverseBindMatrices_(std::move(inverseBindMatrices)),
      parents_(std::move(parents)) {
  if (inverseBindMatrices_.size() != jointNames_.size() || parents_.size() != jointNames_.size()) {
    throw std::invalid_argument("skeleton '" + name_ +
                                "': joints, inverse bind matrices and parents differ in count");
  }
}

// Scans in stored order and compares exactly, so if two joints share a name the lower index wins.
int Skeleton::jointIndex(std::string_view name) const {
  for (size_t i = 0; i < jointNames_.size(); ++i) {
    if (jointNames_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
