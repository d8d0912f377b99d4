/*
 * Reads a surface material from a JSON object, refusing unknown keys, values that are not numbers
 * and values out of range.
 */
#include "engine/physics/physics_material.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/component_registry.hpp"

namespace engine {

void FieldTraits<PhysicsMaterial, void>::read(const nlohmann::json& j, PhysicsMaterial& out,
                                              BindContext& ctx) {
  if (!j.is_object())
    ctx.fail("expected an object with bounciness, dynamicFriction and staticFriction");
  // Filled apart from `out` and copied at the end, so a key left out gets its default whatever
  // `out` held before.
  PhysicsMaterial m;
  for (const auto& [key, value] : j.items()) {
    float* target = nullptr;
    if (key == "bounciness") {
      target = &m.bounciness;
    } else if (key == "dynamicFriction") {
      target = &m.dynamicFriction;
    } else if (key == "staticFriction") {
      target = &m.staticFriction;
    } else {
      ctx.fail("unknown material key '" + key + "' (bounciness, dynamicFriction, staticFriction)");
    }
    if (!value.is_number()) ctx.fail("material key '" + key + "' expects a number");
    *target = value.get<float>();
    if (*target < 0.0f) ctx.fail("material key '" + key + "' must not be negative");
  }
  // The upper bound is for bounciness alone: a friction of 1.5 is accepted.
  if (m.bounciness > 1.0f) ctx.fail("material bounciness must lie in 0..1");
  out = m;
}

}  // namespace engine
