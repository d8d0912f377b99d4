/*
 * Turns a collider's description into a Bullet shape and works out its volume, all in the
 * constructor. Spheres, capsules and boxes hold their own sizes, while a mesh copies its scaled
 * triangles into members that Bullet reads by address as long as the shape lives. The mesh member
 * doubles as the mark of a concave shape, which gets no volume and no inertia.
 */
#include "engine/physics/bullet_shape.hpp"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>

#include "engine/physics/bullet_math.hpp"

namespace engine {

namespace {

// Bullet misbehaves with shapes of zero size; anything thinner than this is made this thin.
constexpr float kMinDimension = 1e-4f;
// Bullet's default margin, kept smaller than a tenth of a thin box so its corners stay square.
constexpr float kBoxMargin = 0.04f;
constexpr float kPi = 3.14159265358979f;

}  // namespace

BulletShape::BulletShape(const ColliderShape& desc) {
  switch (desc.kind) {
    case ColliderShape::Kind::Sphere: {
      const float r = std::max(desc.radius, kMinDimension);
      shape_ = std::make_unique<btSphereShape>(r);
      volume_ = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(desc.radius, kMinDimension);
      const float straight = 2.0f * desc.halfLength;
      if (straight <= 0.0f) {
        shape_ = std::make_unique<btSphereShape>(r);
      } else if (desc.axis == 0) {
        // Bullet wants the length between the centres of the two caps, not end to end.
        shape_ = std::make_unique<btCapsuleShapeX>(r, straight);
      } else if (desc.axis == 2) {
        shape_ = std::make_unique<btCapsuleShapeZ>(r, straight);
      } else {
        shape_ = std::make_unique<btCapsuleShape>(r, straight);
      }
      // A radius of 0.5 and a straight part of 1 give 0.785 + 0.524 = 1.309; without a straight
      // part only the ball remains.
      volume_ = kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Kind::Box: {
      const glm::vec3 h = glm::max(desc.halfExtents, glm::vec3(kMinDimension));
      auto box = std::make_unique<btBoxShape>(toBt(h));
      // A thinnest half size of 0.2 gives a margin of 0.02; from 0.4 up it stays at 0.04.
      box->setMargin(std::min(kBoxMargin, 0.1f * std::min({h.x, h.y, h.z})));
      shape_ = std::move(box);
      volume_ = 8.0f * h.x * h.y * h.z;
      break;
    }
    case ColliderShape::Kind::Mesh: {
      // A mesh description must carry both pointers; they are read only here, as the triangles are
      // copied.
      const std::vector<glm::vec3>& v = *desc.vertices;
      const std::vector<unsigned>& ix = *desc.indices;
      vertices_.reserve(v.size() * 3);
      for (const glm::vec3& p : v) {
        const glm::vec3 s = p * desc.scale;
        vertices_.insert(vertices_.end(), {s.x, s.y, s.z});
      }
      indices_.assign(ix.begin(), ix.end());
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(indices_.size() / 3);
      // Bullet keeps this address and the vertex one below instead of copying, so neither vector
      // may change size from here on.
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
      part.m_triangleIndexStride = 3 * sizeof(int);
      part.m_numVertices = static_cast<int>(v.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices_.data());
      part.m_vertexStride = 3 * sizeof(btScalar);
      part.m_indexType = PHY_INTEGER;
#ifdef BT_USE_DOUBLE_PRECISION
      part.m_vertexType = PHY_DOUBLE;
#else
      part.m_vertexType = PHY_FLOAT;
#endif
      mesh_ = std::make_unique<btTriangleIndexVertexArray>();
      mesh_->addIndexedMesh(part, PHY_INTEGER);
      // The constructor builds its search tree from the triangles at once, so the mesh part has to
      // be added before.
      shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
      break;
    }
  }
}

BulletShape::~BulletShape() {
  // The mesh shape points into the triangle storage: it goes first.
  shape_.reset();
  mesh_.reset();
}

glm::vec3 BulletShape::localInertia(float mass) const {
  // Bullet has no inertia for triangle surfaces, so the call below must not be reached with one.
  if (concave()) return glm::vec3(0.0f);
  btVector3 inertia(0, 0, 0);
  shape_->calculateLocalInertia(mass, inertia);
  return toGlm(inertia);
}

}  // namespace engine
