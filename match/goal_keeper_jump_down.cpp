/*
 * Hands a trigger entry to the shared dive decision, passing true.
 */
#include "match/goal_keeper_jump_down.hpp"

#include "match/dive_decision.hpp"

void GoalKeeperJump_Down::onTriggerEnter(engine::Collider& other) {
  reactToDiveVolume(gameObject(), other, goalKeeper, true);
}
