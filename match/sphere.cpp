/*
 * Turns input into ball state and decides who plays the ball. The per-frame update reads the
 * controls first, then moves a carried ball, then picks players, so the selection measures from
 * the ball's new place and the marker turns with this frame's stick. Selection runs only while the
 * referee's state is PLAYING, and it works by writing the players' states. Both selection methods
 * rely on script lists that run parallel to the player lists and are refreshed by keepScripts.
 */
#include "match/sphere.hpp"

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/in_game_state_script.hpp"
#include "match/player_script.hpp"
#include "match/scene_tags.hpp"

namespace {

/// The steered player is never pulled out of a kick, a turn or a slide.
bool keepsOwnState(Player_State s) {
  return s == Player_State::PASSING || s == Player_State::SHOOTING ||
         s == Player_State::PICK_BALL || s == Player_State::CHANGE_DIRECTION ||
         s == Player_State::TACKLE;
}

}  // namespace

// Objects that are not found leave their pointers as they were, and the later steps test the
// camera's script, the marker and the body for null before use.
void Sphere::onStart() {
  players = world().findAllWithTag(Tags::PLAYER_TEAM);
  oponents = world().findAllWithTag(Tags::OPONENT_TEAM);
  if (engine::GameObject* camera = world().findWithTag(Tags::MAIN_CAMERA)) {
    inGame = camera->getComponent<InGameState_Script>();
  }
  if (engine::GameObject* blob = world().findWithTag(Tags::PLAYER_SELECTED)) {
    blobPlayerSelected = &blob->transform();
  }
  body_ = gameObject().getComponent<engine::Rigidbody>();
}

void Sphere::onUpdate() {
  const engine::Input& input = engine::Input::of(world());
  const float dt = world().time().deltaTime();

  // The stick is read twice and summed: the steering downstream is tuned to -2..2.
  fVertical = input.axis("Vertical");
  fHorizontal = input.axis("Horizontal");
  fVertical += input.axis("Vertical");
  fHorizontal += input.axis("Horizontal");

  bPassButton = input.held(engine::Key::Space) || pressiPhonePassButton;
  bShootButton = input.held(engine::Key::LeftControl) || pressiPhoneShootButton;
  // Latched until a steered player in possession takes the shot.
  if (input.released(engine::Key::LeftControl) || pressiPhoneShootButtonEnded) {
    // Nothing in this class clears the flag again; whoever takes the shot has to do it, otherwise
    // an old release would still count as a new one.
    bShootButtonFinished = true;
  }
  timeShootButtonPressed = bShootButton ? timeShootButtonPressed + dt : 0.0f;

  if (owner != nullptr) {
    engine::Transform& carrier = owner->transform();
    engine::Transform& ball = transform();
    // With unit directions the ball sits about 0.67 ahead of the carrier's origin and 0.2 above
    // it. It is placed anew each frame, so a carried ball follows the carrier and not its own
    // motion.
    ball.setPosition(carrier.position() + carrier.forward() / 1.5f + carrier.up() / 5.0f);
    const Player_Script* script = owner->getComponent<Player_Script>();
    float speed = script != nullptr ? glm::length(script->actualVelocityPlayer) : 0.0f;
    // A local carrier standing still keeps the ball still; his last displacement would spin it.
    if (fVertical == 0.0f && fHorizontal == 0.0f && owner->compareTag(Tags::PLAYER_TEAM)) {
      if (body_ != nullptr) body_->setAngularVelocity(glm::vec3(0.0f));
      speed = 0.0f;
    }
    // The pivot is the ball's own centre, so this spins it without moving it from the place just
    // set. A carrier without a Player_Script has speed 0 and gives no spin.
    ball.rotateAround(ball.position(), carrier.right(), speed * 10.0f);
  }

  if (inGame != nullptr && inGame->state == InGameState::PLAYING) {
    ActivateNearestPlayer();
    // While a visitor or a keeper owns the ball this is skipped, because it would overwrite the
    // visitors' states every frame.
    if (owner == nullptr || owner->compareTag(Tags::PLAYER_TEAM)) ActivateNearestOponent();
  }
}

void Sphere::onLateUpdate() {
  if (shadowBall == nullptr) return;
  const glm::vec3 p = transform().position();
  shadowBall->setPosition(glm::vec3(p.x, 0.35f, p.z));
  // The identity rotation keeps the shadow flat however the ball has spun.
  shadowBall->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Sphere::keepScripts() {
  const unsigned long now = world().structureRevision();
  // The lists are public and can be replaced without a change in the world's structure, so they
  // are compared as well as the revision.
  if (now == scriptsFoundAt_ && playersSeen_ == players && oponentsSeen_ == oponents) return;
  scriptsFoundAt_ = now;
  playersSeen_ = players;
  oponentsSeen_ = oponents;
  playerScripts_.clear();
  // A player without a script is stored as null and not skipped, so index i means the same player
  // in both lists.
  for (engine::GameObject* p : players) playerScripts_.push_back(p->getComponent<Player_Script>());
  oponentScripts_.clear();
  for (engine::GameObject* o : oponents)
    oponentScripts_.push_back(o->getComponent<Player_Script>());
}

void Sphere::ActivateNearestPlayer() {
  keepScripts();
  engine::GameObject* candidate = nullptr;
  float best = 1000000.0f;
  for (size_t i = 0; i < players.size(); ++i) {
    engine::GameObject* p = players[i];
    const Player_Script* script = playerScripts_[i];
    if (script == nullptr || script->temporallyUnselectable) continue;
    const float d = glm::length(transform().inverseTransformPoint(p->transform().position()));
    if (d < best) {
      best = d;
      candidate = p;
    }
  }

  timeToSelectAgain += world().time().deltaTime();
  // The nearest player is found every frame but taken over only after more than half a second:
  // with frames of 0.2 s, on the third, at 0.6. This keeps the steering from jumping between two
  // players at similar distances. If nobody can be selected, the candidate is null and the steered
  // player is cleared.
  if (timeToSelectAgain > 0.5f) {
    inputPlayer = candidate;
    lastCandidatePlayer = candidate;
    timeToSelectAgain = 0.0f;
  }
  if (inputPlayer == nullptr || lastCandidatePlayer == nullptr) return;

  if (blobPlayerSelected != nullptr) {
    blobPlayerSelected->setPosition(lastCandidatePlayer->transform().position() +
                                    glm::vec3(0.0f, 0.1f, 0.0f));
    const glm::vec3 at = blobPlayerSelected->position();
    // The marker looks at a point offset by the stick, so it shows the steering direction: a stick
    // pushed fully right looks at x + 2.
    blobPlayerSelected->lookAt(glm::vec3(at.x + fHorizontal, at.y, at.z + fVertical));
  }

  if (Player_Script* steered = inputPlayer->getComponent<Player_Script>()) {
    if (!keepsOwnState(steered->state)) steered->state = Player_State::CONTROLLING;
  }
}

void Sphere::ActivateNearestOponent() {
  keepScripts();
  Player_Script* chaser = nullptr;
  float best = 100000.0f;
  for (size_t i = 0; i < oponents.size(); ++i) {
    engine::GameObject* o = oponents[i];
    Player_Script* script = oponentScripts_[i];
    if (script == nullptr || script->temporallyUnselectable) continue;
    // Every selectable visitor is reset first and the nearest is promoted after the loop, so a
    // visitor who has lost that place stops chasing in the same frame. Visitors marked
    // unselectable keep their state. On equal distances the earlier one in the list wins.
    script->state = Player_State::MOVE_AUTOMATIC;
    const float d = glm::length(transform().inverseTransformPoint(o->transform().position()));
    if (d < best) {
      best = d;
      chaser = script;
    }
  }
  if (chaser != nullptr) chaser->state = Player_State::STOLE_BALL;
}
