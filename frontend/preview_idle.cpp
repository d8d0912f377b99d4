/*
 * Starts the clip once, then turns the object on every update, even when the clip could not be
 * played.
 */
#include "frontend/preview_idle.hpp"

#include <spdlog/spdlog.h>

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

void PreviewIdle::onStart() {
  auto* animation = gameObject().getComponent<engine::Animation>();
  if (animation == nullptr || !animation->play(clip)) {
    spdlog::warn("PreviewIdle on '{}' cannot play clip '{}'", gameObject().name(), clip);
  }
}

void PreviewIdle::onUpdate() {
  // At 30 degrees per second a full turn takes 12 seconds.
  transform().rotate(glm::vec3(0.0f, 1.0f, 0.0f), turnSpeed * world().time().deltaTime());
}
