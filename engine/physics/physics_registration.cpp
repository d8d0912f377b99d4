#include "engine/physics/physics_registration.hpp"

#include <string>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

namespace {

// Field values that must keep within a range; a scene file outside it fails naming the field.
struct NonNegative {
  float value = 0.0f;
};
struct Positive {
  float value = 0.0f;
};
struct NonNegativeSize {
  glm::vec3 value{0.0f};
};
struct CapsuleAxis {
  int value = 1;
};

}  // namespace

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
    if (!j.is_number_integer()) ctx.fail("expected 0 (x), 1 (y) or 2 (z)");
    out.value = j.get<int>();
    if (out.value < 0 || out.value > 2) ctx.fail("expected 0 (x), 1 (y) or 2 (z)");
  }
};

namespace {

template <class C>
ComponentTypeBuilder<C>& colliderFields(ComponentTypeBuilder<C>& b) {
  b.template field<bool>("isTrigger", &Collider::isTrigger);
  b.template field<PhysicsMaterial>("material", &Collider::material);
  b.template field<glm::vec3>("center", &Collider::center);
  return b;
}

}  // namespace

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<Rigidbody>("Rigidbody")
      .property<Positive>("mass", [](Rigidbody& r, Positive v) { r.mass = v.value; })
      .property<NonNegative>("drag", [](Rigidbody& r, NonNegative v) { r.drag = v.value; })
      .property<NonNegative>("angularDrag",
                             [](Rigidbody& r, NonNegative v) { r.angularDrag = v.value; })
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("continuousCollision", &Rigidbody::continuousCollision);

  auto sphere = registry.add<SphereCollider>("SphereCollider");
  colliderFields(sphere).property<NonNegative>(
      "radius", [](SphereCollider& c, NonNegative v) { c.radius = v.value; });

  auto capsule = registry.add<CapsuleCollider>("CapsuleCollider");
  colliderFields(capsule)
      .property<NonNegative>("radius",
                             [](CapsuleCollider& c, NonNegative v) { c.radius = v.value; })
      .property<NonNegative>("height",
                             [](CapsuleCollider& c, NonNegative v) { c.height = v.value; })
      .property<CapsuleAxis>("direction",
                             [](CapsuleCollider& c, CapsuleAxis v) { c.direction = v.value; });

  auto box = registry.add<BoxCollider>("BoxCollider");
  colliderFields(box).property<NonNegativeSize>(
      "size", [](BoxCollider& c, NonNegativeSize v) { c.size = v.value; });

  auto mesh = registry.add<MeshCollider>("MeshCollider");
  colliderFields(mesh);
}

}  // namespace engine
