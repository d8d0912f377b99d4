/*
 * Fills the registry it is given by passing it through five registration functions in turn, for
 * physics, animation, rendering, UI and audio; it keeps no state of its own.
 */
#include "engine/engine_registration.hpp"

#include "engine/animation/animation_registration.hpp"
#include "engine/audio/audio_registration.hpp"
#include "engine/physics/physics_registration.hpp"
#include "engine/render/render_registration.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/ui_registration.hpp"

namespace engine {

void registerEngineComponents(ComponentRegistry& registry) {
  registerPhysicsComponents(registry);
  registerAnimationComponents(registry);
  registerRenderComponents(registry);
  registerUiComponents(registry);
  registerAudioComponents(registry);
}

}  // namespace engine
