/*
 * Decides whether a ball entering a dive volume makes the goalkeeper dive. The volume's reaction
 * filters out everything but the ball, takes the verdict from the angle and speed test and the
 * side from the volume's tag, then writes the keeper's state and starts the matching clip. The
 * sideways movement is left to the keeper's own update, which acts on that state.
 */
#include "match/dive_decision.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/match_events.hpp"
#include "match/scene_tags.hpp"

DiveDecision judgeDive(glm::vec3 keeperForward, glm::vec3 ballVelocity, bool ballHeld) {
  DiveDecision d;
  d.speed = glm::length(ballVelocity);
  const glm::vec3 direction = d.speed > 0.00001f ? ballVelocity / d.speed : glm::vec3(0.0f);
  // Rounding can push the dot product of two unit vectors just past 1.
  const float cosine = std::clamp(glm::dot(keeperForward, direction), -1.0f, 1.0f);
  d.angle = std::acos(cosine) * 57.0f;
  // acos yields at most pi, so the angle runs from 0 to about 179. With the factor 57, the limit
  // of 90 lies near 90.5 true degrees. A ball at speed 6 straight against the facing gives 179 and
  // a dive.
  d.dive = d.angle > 90.0f && d.angle < 270.0f && d.speed > 5.0f && !ballHeld;
  return d;
}

std::string diveSide(const engine::GameObject& volume) {
  if (volume.compareTag("GoalKeeper_Jump_Left")) return "left";
  if (volume.compareTag("GoalKeeper_Jump_Right")) return "right";
  return {};
}

void reactToDiveVolume(const engine::GameObject& volume, engine::Collider& other,
                       GoalKeeper_Script* keeper, bool low) {
  engine::GameObject& ball = other.gameObject();
  if (keeper == nullptr || !ball.compareTag(Tags::BALL)) return;
  const engine::Rigidbody* body = ball.getComponent<engine::Rigidbody>();
  if (body == nullptr) return;
  // A ball in the keeper's hands is held even before the hold makes it kinematic: he keeps it.
  const bool held = body->kinematic() || keeper->ballInHands();
  const DiveDecision d = judgeDive(keeper->transform().forward(), body->velocity(), held);
  if (low) spdlog::info("det {} speed {}", d.angle, d.speed);
  if (!d.dive) return;
  const std::string side = diveSide(volume);
  // This return comes before any write, so a volume with another tag leaves the keeper's state and
  // clip alone.
  if (side.empty()) return;
  const bool left = side == "left";
  const char* clip = nullptr;
  if (low) {
    keeper->state = left ? GoalKeeper_State::JUMP_LEFT_DOWN : GoalKeeper_State::JUMP_RIGHT_DOWN;
    clip = left ? "goalkeeper_clear_left_down" : "goalkeeper_clear_right_down";
  } else {
    keeper->state = left ? GoalKeeper_State::JUMP_LEFT : GoalKeeper_State::JUMP_RIGHT;
    clip = left ? "goalkeeper_clear_left_up" : "goalkeeper_clear_right_up";
    spdlog::info(left ? "Left" : "Right");
  }
  engine::Animation* animation = keeper->animation();
  if (animation == nullptr) animation = keeper->gameObject().getComponent<engine::Animation>();
  if (animation != nullptr) animation->play(clip);
  if (MatchEventLog* log = MatchEvents::of(keeper->world()))
    log->keeperDive(keeper->gameObject(), side, low);
}
