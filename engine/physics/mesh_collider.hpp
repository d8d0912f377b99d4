#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

/// A volume made of triangles given in code (in the object's local frame; `center` shifts them and
/// the object's scale scales them). A triangle surface has no inside: it suits static or
/// kinematic walls and triggers that other volumes cross. On a dynamic body it takes no part
/// in the simulation (a warning is logged), and two triangle volumes never notice each other.
class MeshCollider : public Collider {
 public:
  /// Replaces the triangles; every three indices make one triangle. Throws std::invalid_argument
  /// naming the object when the indices do not make whole triangles or point past the vertices.
  void setTriangles(std::vector<glm::vec3> vertices, std::vector<unsigned> indices);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<unsigned>& indices() const { return indices_; }

  ColliderShape shape() const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<unsigned> indices_;
  unsigned revision_ = 0;
};

}  // namespace engine
