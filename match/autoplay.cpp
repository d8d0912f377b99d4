/*
 * Turns the state of the match into stick, pass and shoot input once a frame. afterUpdate finds
 * the scene's objects through findMatch, then picks by the referee's state between open play, a
 * restart and letting go. Open play goes to carry or chase, depending on whether the steered
 * player owns the ball. The held flags record what is pressed, so each press is matched by one
 * release, and the waits count down in frame time. When the scene or a watched component goes, the
 * cached pointers are dropped and looked up again later.
 */
#include "match/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtx/norm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/input/key.hpp"
#include "match/in_game_state_script.hpp"
#include "match/player_script.hpp"
#include "match/scene_tags.hpp"
#include "match/shoot_script.hpp"
#include "match/sphere.hpp"

namespace {

constexpr const char* kSource = "autoplay";

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// A vector shorter than 1e-5 gives zero instead of a division by nearly nothing; setStick reads
// that zero as letting go.
glm::vec3 flatDirection(glm::vec3 v) {
  const glm::vec3 f = flat(v);
  const float len = glm::length(f);
  return len > 1e-5f ? f / len : glm::vec3(0.0f);
}

// Turns `from` toward `to` (both flat unit vectors) by at most `maxDegrees`.
glm::vec3 turnToward(glm::vec3 from, glm::vec3 to, float maxDegrees) {
  if (glm::length2(from) < 1e-8f) return to;
  // Rounding can put the dot product just outside -1..1, where acos gives NaN.
  const float cosAngle = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  const float limit = glm::radians(maxDegrees);
  if (angle <= limit) return to;
  // Which way round: the sign of the vertical part of from × to.
  const float cross = from.z * to.x - from.x * to.z;
  // From +z toward +x the cross term is 1, so the turn is positive: with a limit of 50 degrees the
  // result is about (0.77, 0, 0.64).
  const float turn = cross >= 0.0f ? limit : -limit;
  const float c = std::cos(turn);
  const float s = std::sin(turn);
  // A turn about +y by `turn` radians: positive turns toward +x from +z.
  return glm::normalize(glm::vec3(from.x * c + from.z * s, 0.0f, from.z * c - from.x * s));
}

}  // namespace

Autoplay::Autoplay(engine::World& world) : world_(world) {}

Autoplay& Autoplay::install(engine::World& world) {
  if (Autoplay* existing = of(world)) return *existing;
  return world.addSystem<Autoplay>(world);
}

Autoplay* Autoplay::of(const engine::World& world) { return world.system<Autoplay>(); }

// Fills in whatever is still missing and keeps what it has found, so a false result just means
// trying again next frame. True guarantees input_, referee_ and ball_; shootControl_ may still be
// null.
bool Autoplay::findMatch() {
  if (input_ == nullptr) input_ = world_.system<engine::Input>();
  if (input_ == nullptr) return false;
  if (referee_ == nullptr) {
    engine::GameObject* camera = world_.findWithTag(Tags::MAIN_CAMERA);
    if (camera == nullptr) return false;
    referee_ = camera->getComponent<InGameState_Script>();
    if (referee_ == nullptr) return false;
    // The match's players stay the same objects for the whole scene.
    locals_ = world_.findAllWithTag(Tags::PLAYER_TEAM);
    visitors_ = world_.findAllWithTag(Tags::OPONENT_TEAM);
  }
  if (ball_ == nullptr) {
    ball_ = referee_->sphere != nullptr ? referee_->sphere : world_.findObjectOfType<Sphere>();
    if (ball_ == nullptr) return false;
  }
  // The flag is set even when nothing is found, so a scene without the control is not searched
  // every frame.
  if (!searchedShootControl_) {
    shootControl_ = world_.findObjectOfType<Shoot_Script>();
    searchedShootControl_ = true;
  }
  return true;
}

// input_ and passHeld_ are left alone: the pass key may still be down and has to be let up later.
void Autoplay::forget() {
  referee_ = nullptr;
  ball_ = nullptr;
  shootControl_ = nullptr;
  searchedShootControl_ = false;
  locals_.clear();
  visitors_.clear();
  seenState_ = false;
  shotHeld_ = false;
  carrying_ = false;
  haveBallPos_ = false;
}

void Autoplay::componentDestroyed(engine::Component& c) {
  // Losing either one drops the whole cache, so the team lists are also gathered afresh with the
  // next referee.
  if (&c == referee_ || &c == ball_) forget();
  // searchedShootControl_ stays true, so from here on shots go through the Left Control key.
  if (&c == shootControl_) {
    shootControl_ = nullptr;
    shotHeld_ = false;
  }
}

void Autoplay::sceneUnloaded() {
  forget();
  if (input_ != nullptr) {
    input_->clearVirtualSource(kSource);
    // forget() has kept passHeld_, so a tap cut short by the unload does not leave Space down in
    // the next scene.
    if (passHeld_) input_->setKey(engine::Key::Space, false);
  }
  passHeld_ = false;
}

// The camera's flattened axes need not have length 1, which is why the system is solved rather
// than projected. With right (1, 0, 0), forward flattened to (0, 0, 0.5) and d = (0.6, 0, 0.8),
// det is 0.5, h is 0.6 and v is 1.6, scaled to 0.375 and 1.
void Autoplay::setStick(glm::vec3 worldDirection) {
  // The steered player runs toward p + right·h + forward·v of the match camera (horizontal
  // parts only), so the stick that runs him along d solves that 2×2 system.
  const glm::vec3 d = flatDirection(worldDirection);
  if (glm::length2(d) < 1e-8f) {
    releaseStick();
    return;
  }
  const engine::Transform& camera = referee_->gameObject().transform();
  const glm::vec3 r = flat(camera.right());
  const glm::vec3 f = flat(camera.forward());
  const float det = r.x * f.z - f.x * r.z;
  float h = d.x;
  float v = d.z;
  // With the flattened axes parallel or vanishing there is no solution, and the world's x and z
  // stand in for the stick axes.
  if (std::fabs(det) > 1e-4f) {
    h = (d.x * f.z - f.x * d.z) / det;
    v = (r.x * d.z - d.x * r.z) / det;
  }
  // Dividing both by the larger pushes the stick fully over on one axis and keeps its direction.
  const float biggest = std::max(std::fabs(h), std::fabs(v));
  if (biggest > 1e-6f) {
    h /= biggest;
    v /= biggest;
  }
  input_->setVirtualAxis(kSource, "Horizontal", h);
  input_->setVirtualAxis(kSource, "Vertical", v);
}

void Autoplay::releaseStick() {
  input_->setVirtualAxis(kSource, "Horizontal", 0.0f);
  input_->setVirtualAxis(kSource, "Vertical", 0.0f);
}

void Autoplay::pressPass() {
  // afterUpdate lets the key up on its next pass, so a second call before that would add nothing.
  if (passHeld_) return;
  input_->setKey(engine::Key::Space, true);
  passHeld_ = true;
}

void Autoplay::startShot() {
  if (shotHeld_) return;
  if (shootControl_ != nullptr) {
    shootControl_->OnPointerDown();
  } else {
    input_->setKey(engine::Key::LeftControl, true);
  }
  shotHeld_ = true;
}

void Autoplay::releaseShot() {
  if (!shotHeld_) return;
  if (shootControl_ != nullptr) {
    shootControl_->OnPointerUp();
  } else {
    input_->setKey(engine::Key::LeftControl, false);
  }
  shotHeld_ = false;
}

void Autoplay::cancelShot() {
  if (!shotHeld_) return;
  // Sliding off the control ends the hold without asking for a shot; the key has no such way,
  // so without the control the release stands (and the request waits for the next carrier).
  if (shootControl_ != nullptr) {
    shootControl_->OnPointerExit();
  } else {
    input_->setKey(engine::Key::LeftControl, false);
  }
  shotHeld_ = false;
}

void Autoplay::afterUpdate(float dt) {
  // A frame without time is skipped; playOpenPlay divides by dt to get the ball's velocity.
  if (dt <= 0.0f) return;
  if (!findMatch()) return;
  // This comes after findMatch because releasing the stick needs input_.
  if (!active) {
    if (passHeld_) input_->setKey(engine::Key::Space, false);
    passHeld_ = false;
    cancelShot();
    releaseStick();
    return;
  }
  engine::Random& random = world_.random();

  // The pass key is held for one frame and then let go for at least one, as a tap is.
  const bool passWasHeld = passHeld_;
  if (passHeld_) {
    input_->setKey(engine::Key::Space, false);
    passHeld_ = false;
  }

  const InGameState state = referee_->state;
  // Each change of state draws a new wait and aim and allows one more tap, so a restart is taken
  // once per state.
  if (!seenState_ || state != lastState_) {
    restartWait_ = random.range(reactionMin, reactionMax);
    restartAim_ = random.range(-0.6f, 0.6f);
    restartAimTime_ = random.range(0.0f, 0.5f);
    restartTaken_ = false;
    seenState_ = true;
    lastState_ = state;
  }
  if (passWasHeld) {
    // Nothing but the stick this frame: the key must come up between two taps.
    if (state != InGameState::PLAYING) releaseStick();
    return;
  }

  switch (state) {
    case InGameState::PLAYING:
      playOpenPlay(dt);
      break;
    case InGameState::PREPARE_TO_KICK_OFF: {
      releaseStick();
      cancelShot();
      Player_Script* kicker = referee_->passer;
      // Until the kicker is ready and owns the ball takeRestart is not called, so the reaction
      // wait has not begun to run.
      const bool ours = kicker != nullptr && kicker->state == Player_State::KICK_OFFER &&
                        ball_->owner == &kicker->gameObject();
      if (ours) takeRestart(dt, false);
      break;
    }
    case InGameState::THROW_IN_CHASING:
    case InGameState::CORNER_CHASING: {
      cancelShot();
      const engine::GameObject* taker = referee_->candidateToThrowIn;
      // A visiting taker, or none yet, gets no input from here.
      if (taker != nullptr && taker->compareTag(Tags::PLAYER_TEAM)) {
        takeRestart(dt, true);
      } else {
        releaseStick();
      }
      break;
    }
    default:
      releaseStick();
      cancelShot();
      break;
  }
}

// Called each frame while the restart is pending. A wait of 0.4 s at 0.02 s a frame brings the tap
// after about 20 frames, even if some aiming time is left over.
void Autoplay::takeRestart(float dt, bool aims) {
  if (restartTaken_) {
    releaseStick();
    return;
  }
  // A short nudge of the stick moves the aim point (a throw-in's along the line, a corner's to
  // the taker's side), then the pass key takes the restart.
  if (aims && restartAimTime_ > 0.0f) {
    input_->setVirtualAxis(kSource, "Horizontal", restartAim_);
    input_->setVirtualAxis(kSource, "Vertical", 0.0f);
    restartAimTime_ -= dt;
  } else {
    releaseStick();
  }
  restartWait_ -= dt;
  if (restartWait_ <= 0.0f) {
    pressPass();
    // Blocks further taps until the referee's state changes, since the kick itself may take a
    // while to come.
    restartTaken_ = true;
  }
}

void Autoplay::playOpenPlay(float dt) {
  engine::GameObject* me = ball_->inputPlayer;
  // The ball may have nobody to steer, or someone who is not a local field player; then everything
  // is let go.
  if (me == nullptr || !me->compareTag(Tags::PLAYER_TEAM) ||
      me->getComponent<Player_Script>() == nullptr) {
    releaseStick();
    cancelShot();
    carrying_ = false;
    // Forgetting the last position keeps the next velocity from spanning the gap.
    haveBallPos_ = false;
    return;
  }
  tackleWait_ = std::max(0.0f, tackleWait_ - dt);
  passWait_ = std::max(0.0f, passWait_ - dt);
  const glm::vec3 ballPos = ball_->transform().position();
  // Measured from positions: 0.2 units in a 0.02 s frame is 10 units per second, which makes chase
  // aim 2.5 units ahead at the default lead. The first frame has no earlier position and counts as
  // still.
  ballVelocity_ = haveBallPos_ ? flat(ballPos - lastBallPos_) / dt : glm::vec3(0.0f);
  lastBallPos_ = ballPos;
  haveBallPos_ = true;
  if (ball_->owner == me) {
    carry(*me, dt);
  } else {
    carrying_ = false;
    cancelShot();
    chase(*me, dt);
  }
}

void Autoplay::carry(engine::GameObject& me, float dt) {
  engine::Random& random = world_.random();
  const Player_Script& player = *me.getComponent<Player_Script>();
  const engine::Transform& body = me.transform();
  const glm::vec3 myPos = body.position();
  // Drawn once per possession, so the shooting range and the dodge side do not flicker from frame
  // to frame.
  if (!carrying_) {
    carrying_ = true;
    shootRange_ = random.range(shootRangeMin, shootRangeMax);
    dodgeSide_ = random.value() < 0.5f ? -1.0f : 1.0f;
  }

  glm::vec3 goal = myPos + glm::vec3(0.0f, 0.0f, 1.0f);
  if (player.goalPosition != nullptr) goal = player.goalPosition->position();
  const glm::vec3 toGoal = flat(goal - myPos);
  const float goalDistance = glm::length(toGoal);
  const glm::vec3 goalLocal = body.inverseTransformPoint(goal);
  // Ahead means within 45 degrees of his facing: a goal at local x 3, z 4 counts, one at x 4, z 3
  // does not.
  const bool goalAhead = goalLocal.z > 0.0f && std::fabs(goalLocal.x) < goalLocal.z;

  float opponentDistance = 0.0f;
  engine::GameObject* opponent = nearestOpponent(myPos, opponentDistance);
  glm::vec3 opponentLocal{0.0f};
  if (opponent != nullptr)
    opponentLocal = body.inverseTransformPoint(opponent->transform().position());

  // One branch runs per frame: a held shot is finished first, then a new one is considered, and a
  // pass comes last, so the two never overlap.
  if (shotHeld_) {
    shotHoldLeft_ -= dt;
    if (shotHoldLeft_ <= 0.0f) releaseShot();
  } else if (goalDistance < shootRange_ && goalAhead) {
    startShot();
    shotHoldLeft_ = random.range(holdMin, holdMax);
  } else if (player.state == Player_State::CONTROLLING && passWait_ <= 0.0f) {
    // The slack of 0.5 behind him lets an opponent level with his shoulder count as pressing.
    const bool pressed =
        opponent != nullptr && opponentDistance < pressureRadius && opponentLocal.z > -0.5f;
    // Scaling by dt keeps the rate independent of the frame rate: 0.35 per second at 0.02 s is a
    // chance of 0.007 per frame. The random draw is made only when a receiver is free and nobody
    // presses.
    if (freeReceiver(me) != nullptr && (pressed || random.value() < freePassPerSecond * dt)) {
      pressPass();
      passWait_ = passCooldown;
    }
  }

  // Toward the goal, round an opponent in the way, and back in from the touch lines.
  glm::vec3 desired = flatDirection(toGoal);
  // The push grows as the opponent nears. At 3.5 units with him at local x 1, the sideways share
  // is 0.8 * 0.5 = 0.4 to the other side, which bends the run by about 22 degrees.
  if (opponent != nullptr && opponentDistance < 7.0f && opponentLocal.z > 0.0f) {
    const glm::vec3 side = flatDirection(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), desired));
    // Within 0.3 of dead ahead his side could switch each frame, so the drawn dodgeSide_ decides.
    const float away =
        opponentLocal.x > 0.3f ? -1.0f : (opponentLocal.x < -0.3f ? 1.0f : dodgeSide_);
    desired = flatDirection(desired + side * (away * 0.8f * (7.0f - opponentDistance) / 7.0f));
  }
  const float edge = pitchHalfWidth - lineMargin;
  // With the defaults the edge is at 26; at x = 29 half a unit of inward pull is added to the unit
  // heading.
  if (std::fabs(myPos.x) > edge) {
    const float inward = myPos.x > 0.0f ? -1.0f : 1.0f;
    desired = flatDirection(
        desired + glm::vec3(inward * (std::fabs(myPos.x) - edge) / lineMargin, 0.0f, 0.0f));
  }
  // The limit is counted from where the body faces now, so a sharp turn is spread over several
  // frames.
  setStick(turnToward(flatDirection(body.forward()), desired, maxCarrierTurn));
}

void Autoplay::chase(engine::GameObject& me, float dt) {
  engine::Random& random = world_.random();
  const glm::vec3 myPos = me.transform().position();
  const glm::vec3 ballPos = ball_->transform().position();
  glm::vec3 target = ballPos;
  // Only a loose ball is led; a carried one is run at directly.
  if (ball_->owner == nullptr) target += ballVelocity_ * chaseLead;
  setStick(target - myPos);

  const engine::GameObject* carrier = ball_->owner;
  const bool opponentCarries = carrier != nullptr && carrier->compareTag(Tags::OPONENT_TEAM);
  // The pass key serves as the tackle while an opponent carries. At 2 per second and 0.02 s a
  // frame the chance is 0.04 per frame.
  if (opponentCarries && tackleWait_ <= 0.0f && glm::length(flat(ballPos - myPos)) < tackleRadius &&
      random.value() < tacklePerSecond * dt) {
    pressPass();
    tackleWait_ = tackleCooldown;
  }
}

// Takes the mate with the smallest sideways offset, not the nearest: one at local x 1, z 12 beats
// one at x 3, z 4.
engine::GameObject* Autoplay::freeReceiver(const engine::GameObject& me) const {
  const engine::Transform& body = me.transform();
  engine::GameObject* best = nullptr;
  float bestScore = 1000.0f;
  for (engine::GameObject* mate : locals_) {
    if (mate == &me) continue;
    const glm::vec3 q = body.inverseTransformPoint(mate->transform().position());
    if (q.z <= 0.0f || std::fabs(q.x) >= 5.0f || glm::length(q) >= 15.0f) continue;
    if (std::fabs(q.x) < bestScore) {
      bestScore = std::fabs(q.x);
      best = mate;
    }
  }
  return best;
}

// With no visitors the result is null and distance stays at 1e9, so check the pointer first.
engine::GameObject* Autoplay::nearestOpponent(glm::vec3 point, float& distance) const {
  engine::GameObject* best = nullptr;
  distance = 1e9f;
  for (engine::GameObject* o : visitors_) {
    const float d = glm::length(flat(o->transform().position() - point));
    if (d < distance) {
      distance = d;
      best = o;
    }
  }
  return best;
}
