#pragma once

#include <vector>

#include "engine/core/world.hpp"

namespace engine {

class Animation;

/// Advances every active Animation by the scaled frame time and poses its bones. Runs in the
/// world's afterUpdate step: after the per-frame callbacks, routines and delayed calls, before
/// the after-frame callbacks, so a head look written there overrides the animated head.
class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(World& world);

  /// Adds the system (once) and picks up Animations that already exist; also lets the world's
  /// Resources load clip sets.
  static AnimationSystem& install(World& world);
  static AnimationSystem* of(const World& world);

  void afterUpdate(float dt) override;
  void componentDestroyed(Component& c) override;

  /// Animations enrol themselves when created.
  void enrol(Animation& animation);

 private:
  World* world_;
  std::vector<Animation*> animations_;
};

}  // namespace engine
