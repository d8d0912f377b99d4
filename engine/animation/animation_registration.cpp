/*
 * Enters the Animation component type into a registry under the string scene files use.
 */
#include "engine/animation/animation_registration.hpp"

#include "engine/animation/animation.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

void registerAnimationComponents(ComponentRegistry& registry) {
  registry.add<Animation>("Animation");
}

}  // namespace engine
