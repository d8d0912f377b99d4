#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// How a collider's surface answers contacts. Set up with the scene; where two surfaces touch,
/// each value is the average of the two.
struct PhysicsMaterial {
  /// 0 (no bounce) to 1 (keeps all of the speed along the contact normal)
  float bounciness = 0.0f;
  /// friction coefficient while the surfaces slide over each other
  float dynamicFriction = 0.6f;
  /// friction coefficient while the surfaces hardly move against each other
  float staticFriction = 0.6f;
};

struct BindContext;
template <class F, class Enable>
struct FieldTraits;

/// Scene files write a material as {"bounciness": .., "dynamicFriction": .., "staticFriction": ..};
/// keys left out keep their defaults.
template <>
struct FieldTraits<PhysicsMaterial, void> {
  static void read(const nlohmann::json& j, PhysicsMaterial& out, BindContext& ctx);
};

}  // namespace engine
