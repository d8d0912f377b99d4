#include "presentation/camera_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "match/in_game_state_script.hpp"

namespace {

bool followsTarget(InGameState s) {
  return s == InGameState::PLAYING || s == InGameState::PREPARE_TO_KICK_OFF ||
         s == InGameState::GOAL_KICK_RUNNING || s == InGameState::GOAL_KICK_KICKING;
}

bool showsCornerTaker(InGameState s) {
  return s == InGameState::CORNER_CHASING || s == InGameState::CORNER_DOING;
}

}  // namespace

void Camera_Script::onLateUpdate() {
  // The referee shares this object; reading it every frame keeps the camera right even if the
  // referee is replaced.
  const auto* referee = gameObject().getComponent<InGameState_Script>();
  if (referee == nullptr || target == nullptr) return;
  engine::Transform& self = transform();
  if (followsTarget(referee->state)) {
    oldPos = self.position();
    const glm::vec3 desired = target->position() + targetOffsetPos;
    // Half the remaining way per frame, whatever the frame time, so the camera also settles
    // while the game is paused.
    self.setPosition(oldPos + (desired - oldPos) * 0.5f);
    self.lookAt(target->position());
  } else if (showsCornerTaker(referee->state)) {
    const engine::GameObject* taker = referee->candidateToThrowIn;
    if (taker == nullptr || taker->destroyed()) return;
    const engine::Transform& t = taker->transform();
    self.setPosition(t.position() - t.forward() * 15.0f + t.up() * 3.0f);
    self.lookAt(target->position());
  }
}
