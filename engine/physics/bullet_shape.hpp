#pragma once

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/physics/collider_shape.hpp"

namespace engine {

/// The Bullet shape built from one collider's description, centred on the collider's frame
/// (the description's offset is applied by whoever places the shape), together with the
/// triangle storage a mesh shape points into.
class BulletShape {
 public:
  explicit BulletShape(const ColliderShape& desc);
  ~BulletShape();
  BulletShape(const BulletShape&) = delete;
  BulletShape& operator=(const BulletShape&) = delete;

  btCollisionShape* get() const { return shape_.get(); }
  bool concave() const { return mesh_ != nullptr; }
  /// Diagonal inertia tensor (kg·m²) of the shape carrying `mass` about its own centre.
  glm::vec3 localInertia(float mass) const;
  /// cubic scene units; zero for triangle surfaces
  float volume() const { return volume_; }

 private:
  std::vector<btScalar> vertices_;
  std::vector<int> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_;
  std::unique_ptr<btCollisionShape> shape_;
  float volume_ = 0.0f;
};

}  // namespace engine
