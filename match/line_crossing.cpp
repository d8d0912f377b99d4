/*
 * Sends a player of either team home by writing three fields of his Player_Script; other bodies
 * and the ball's owner stay untouched.
 */
#include "match/line_crossing.hpp"

#include "engine/core/game_object.hpp"
#include "match/player_script.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

bool sendBackOverLine(engine::GameObject& body, const Sphere* sphere) {
  if (!body.compareTag(Tags::PLAYER_TEAM) && !body.compareTag(Tags::OPONENT_TEAM)) return false;
  // Without a sphere no owner is known, so the carrier is not spared.
  if (sphere != nullptr && sphere->owner == &body) return false;
  auto* player = body.getComponent<Player_Script>();
  if (player == nullptr) return false;
  player->temporallyUnselectable = true;
  player->timeToBeSelectable = kLineCrossingPause;
  player->state = Player_State::GO_ORIGIN;
  return true;
}
