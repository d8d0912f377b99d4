/*
 * Finds the match's referee by looking up the tagged camera object and asking it for the script.
 */
#include "match/match_referee.hpp"

#include "engine/core/world.hpp"
#include "match/in_game_state_script.hpp"
#include "match/scene_tags.hpp"

InGameState_Script* matchReferee(const engine::World& world) {
  engine::GameObject* camera = world.findWithTag(Tags::MAIN_CAMERA);
  // Both a missing camera and a camera without the script give null, so callers need one test.
  return camera != nullptr ? camera->getComponent<InGameState_Script>() : nullptr;
}
