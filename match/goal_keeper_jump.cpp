/*
 * Passes each body entering the high dive volume to reactToDiveVolume.
 */
#include "match/goal_keeper_jump.hpp"

#include "match/dive_decision.hpp"

void GoalKeeperJump::onTriggerEnter(engine::Collider& other) {
  reactToDiveVolume(gameObject(), other, goalKeeper, false);
}
