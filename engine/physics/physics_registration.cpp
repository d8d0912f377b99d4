/*
 * Checks the ranges of physics fields while a scene is read, and enters the physics components in
 * the registry. The float and vector readers let the plain reader of the wrapped type parse first,
 * then test the result; the axis reader parses for itself. The reader specialisations come first,
 * as C++ wants them declared before the first use that would instantiate them.
 */
#include "engine/physics/physics_registration.hpp"

#include <string>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_fields.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

template <>
struct FieldTraits<NonNegative> {
  static void read(const nlohmann::json& j, NonNegative& out, BindContext& ctx) {
    FieldTraits<float>::read(j, out.value, ctx);
    if (out.value < 0.0f) ctx.fail("must not be negative");
  }
};

template <>
struct FieldTraits<Positive> {
  static void read(const nlohmann::json& j, Positive& out, BindContext& ctx) {
    FieldTraits<float>::read(j, out.value, ctx);
    // Negated so that NaN is refused as well as 0.
    if (!(out.value > 0.0f)) ctx.fail("must be above 0");
  }
};

template <>
struct FieldTraits<NonNegativeSize> {
  static void read(const nlohmann::json& j, NonNegativeSize& out, BindContext& ctx) {
    FieldTraits<glm::vec3>::read(j, out.value, ctx);
    if (out.value.x < 0.0f || out.value.y < 0.0f || out.value.z < 0.0f)
      ctx.fail("sides must not be negative");
  }
};

template <>
struct FieldTraits<CapsuleAxis> {
  static void read(const nlohmann::json& j, CapsuleAxis& out, BindContext& ctx) {
    // A number written as 1.0 is parsed as floating point and refused; 1 is accepted.
    if (!j.is_number_integer()) ctx.fail("expected 0 (x), 1 (y) or 2 (z)");
    out.value = j.get<int>();
    if (out.value < 0 || out.value > 2) ctx.fail("expected 0 (x), 1 (y) or 2 (z)");
  }
};

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<Rigidbody>("Rigidbody");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<BoxCollider>("BoxCollider");
  registry.add<MeshCollider>("MeshCollider");
}

}  // namespace engine
