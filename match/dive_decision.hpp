#pragma once

#include <glm/glm.hpp>
#include <string>

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class GoalKeeper_Script;

/// How a dive volume judges a ball that enters it: the angle between the goalkeeper's facing and
/// the ball's direction of travel (degrees times 57 per radian, the factor the game was tuned
/// with), the ball's speed, and whether that asks for a dive.
struct DiveDecision {
  /// acos(forward . direction) * 57; a still ball gives about 89.5
  float angle = 0.0f;
  /// scene units per second
  float speed = 0.0f;
  /// the ball flies against the keeper's facing, faster than 5, and is not held
  bool dive = false;
};

/// `ballHeld`: the ball is kinematic or in the keeper's hands.
DiveDecision judgeDive(glm::vec3 keeperForward, glm::vec3 ballVelocity, bool ballHeld);

/// The side a dive volume stands for, from its tag: "left", "right", or empty for another tag.
std::string diveSide(const engine::GameObject& volume);

/// What both dive volumes do when a body enters: a ball that asks for a dive sends `keeper` into
/// the dive of this volume's side (high or low) and starts its clip. The low volume logs every
/// ball it judges, the high one the side it dives to.
void reactToDiveVolume(const engine::GameObject& volume, engine::Collider& other,
                       GoalKeeper_Script* keeper, bool low);
