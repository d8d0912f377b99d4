#include "match/line_crossing.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "match/in_game_state_script.hpp"
#include "match/player_script.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

bool sendBackOverLine(engine::GameObject& body, const Sphere* sphere) {
  if (!body.compareTag(Tags::PLAYER_TEAM) && !body.compareTag(Tags::OPONENT_TEAM)) return false;
  if (sphere != nullptr && sphere->owner == &body) return false;
  auto* player = body.getComponent<Player_Script>();
  if (player == nullptr) return false;
  player->temporallyUnselectable = true;
  player->timeToBeSelectable = kLineCrossingPause;
  player->state = Player_State::GO_ORIGIN;
  return true;
}

std::optional<glm::vec3> ballOverLine(InGameState_Script* referee, engine::GameObject& body,
                                      Sphere* sphere) {
  if (referee == nullptr || referee->state != InGameState::PLAYING) return std::nullopt;
  if (sendBackOverLine(body, sphere)) return std::nullopt;
  if (!body.compareTag(Tags::BALL)) return std::nullopt;
  if (sphere != nullptr) sphere->owner = nullptr;
  referee->timeToChangeState = InGameState_Script::RESTART_DELAY;
  return body.transform().position();
}
