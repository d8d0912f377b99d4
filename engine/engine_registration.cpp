#include "engine/engine_registration.hpp"

#include "engine/animation/animation_registration.hpp"
#include "engine/render/render_registration.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

void registerEngineComponents(ComponentRegistry& registry) {
  registerAnimationComponents(registry);
  registerRenderComponents(registry);
}

}  // namespace engine
