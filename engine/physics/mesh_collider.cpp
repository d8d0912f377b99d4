/*
 * Holds a mesh volume's triangles and describes them to the simulation by pointer, with a revision
 * to tell one set from the next.
 */
#include "engine/physics/mesh_collider.hpp"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.hpp"

namespace engine {

void MeshCollider::setTriangles(std::vector<glm::vec3> vertices, std::vector<unsigned> indices) {
  const std::string where = "MeshCollider on '" + gameObject().name() + "': ";
  if (indices.size() % 3 != 0) {
    throw std::invalid_argument(where + std::to_string(indices.size()) +
                                " indices do not make whole triangles (three per triangle)");
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size()) {
      throw std::invalid_argument(where + "index " + std::to_string(i) + " is " +
                                  std::to_string(indices[i]) + " but there are only " +
                                  std::to_string(vertices.size()) + " vertices");
    }
  }
  // Stored only after both checks, so a throw leaves the old triangles and revision in place.
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // The vectors' addresses stay the same, so only this makes a new description compare unequal to
  // the last.
  ++revision_;
}

ColliderShape MeshCollider::shape() const {
  const glm::vec3 scale = transform().lossyScale();
  ColliderShape d;
  d.kind = ColliderShape::Kind::Mesh;
  d.offset = center * scale;
  d.scale = scale;
  // Borrowed, not copied: valid while this collider lives, and showing the new triangles after
  // setTriangles.
  d.vertices = &vertices_;
  d.indices = &indices_;
  d.meshRevision = revision_;
  return d;
}

}  // namespace engine
