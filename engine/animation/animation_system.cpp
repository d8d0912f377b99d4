/*
 * Keeps a list of Animations and advances those that have started and are active, in the order
 * they were enrolled. install connects the system to a world, and componentDestroyed removes
 * entries, since the list holds plain pointers that do not keep a component alive.
 */
#include "engine/animation/animation_system.hpp"

#include <algorithm>

#include "engine/animation/animation.hpp"
#include "engine/resources/resources.hpp"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : world_(&world) {}

AnimationSystem& AnimationSystem::install(World& world) {
  AnimationSystem* system = of(world);
  if (system == nullptr) {
    system = &world.addSystem<AnimationSystem>(world);
    for (Animation* a : world.findObjectsOfType<Animation>(true)) system->enrol(*a);
  }
  // Checked on each install call, so a world that gains Resources after the system was added gets
  // the loader on a later call.
  if (Resources* resources = Resources::of(world);
      resources != nullptr && !resources->hasLoader<ClipSet>()) {
    registerClipSetLoader(*resources);
  }
  return *system;
}

AnimationSystem* AnimationSystem::of(const World& world) { return world.system<AnimationSystem>(); }

void AnimationSystem::enrol(Animation& animation) {
  if (std::find(animations_.begin(), animations_.end(), &animation) == animations_.end()) {
    animations_.push_back(&animation);
  }
}

void AnimationSystem::componentDestroyed(Component& c) {
  auto it = std::find(animations_.begin(), animations_.end(), &c);
  if (it != animations_.end()) animations_.erase(it);
}

void AnimationSystem::afterUpdate(float dt) {
  for (Animation* a : animations_) {
    if (a->started() && a->isActiveAndEnabled()) a->advance(dt);
  }
}

}  // namespace engine
