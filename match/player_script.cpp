#include "match/player_script.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/overlay.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/in_game_state_script.hpp"
#include "match/line_watch.hpp"
#include "match/match_events.hpp"
#include "match/match_settings.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
/// stamina units; also the stamina bar's full width in pixels
constexpr float kStaminaCeiling = 64.0f;
/// height in the player's frame below which a touched ball is at his feet and taken
constexpr float kFootHeight = 0.35f;
/// height in the player's frame from which a touched ball lies on his head: his body volume is
/// 1.8 tall with a top rounded over its last 0.4, the ball's radius is 0.2
constexpr float kOnHeadHeight = 1.6f;
/// seconds a ball must lie on his head before he takes it; one landing there bounces off first
constexpr float kRestingTime = 0.25f;
/// seconds: a ball that bounced off his head and lands on it again within this rides on him
constexpr float kBounceBackTime = 2.0f;

/// Playback speeds of the footballer's clips, set once at start-up.
constexpr std::pair<const char*, float> kClipSpeeds[] = {
    {"rest", 1.0f},          {"starting", 1.0f},
    {"starting_ball", 1.0f}, {"running", 1.2f},
    {"running_ball", 1.0f},  {"pass", 3.8f},
    {"shoot", 3.8f},         {"turn", 1.3f},
    {"tackle", 3.0f},        {"jump_backwards_bucle", 1.5f},
    {"fight", 1.2f},
};

/// Normalises, giving zero for vectors too short to have a direction.
glm::vec3 direction(glm::vec3 v) {
  const float len = glm::length(v);
  return len > 0.00001f ? v / len : glm::vec3(0.0f);
}

}  // namespace

void Player_Script::onCreate() {
  if (engine::Animation* a = gameObject().getComponent<engine::Animation>()) a->stop();
  state = Player_State::PREPARE_TO_KICK_OFF;
}

void Player_Script::onStart() {
  // Both lists are filled once here, and passing later reads them. They hold plain pointers, so
  // the listed players must outlive their use.
  players = world().findAllWithTag(Tags::PLAYER_TEAM);
  oponents = world().findAllWithTag(Tags::OPONENT_TEAM);
  animation_ = gameObject().getComponent<engine::Animation>();
  body_ = gameObject().getComponent<engine::CapsuleCollider>();
  // A throw-in holds the ball in the hand.
  if (animation_ != nullptr && hand_bone != nullptr) animation_->keepPosed(*hand_bone);

  if (sphere == nullptr) {
    if (engine::GameObject* ball = world().findWithTag(Tags::BALL))
      sphere = ball->getComponent<Sphere>();
  }
  if (inGame == nullptr) {
    if (engine::GameObject* camera = world().findWithTag(Tags::MAIN_CAMERA)) {
      inGame = camera->getComponent<InGameState_Script>();
    }
  }
  if (sphere == nullptr) {
    spdlog::warn(
        "Player_Script on '{}': field 'sphere' is not set and no object tagged Ball "
        "carries a Sphere; the player stands still",
        gameObject().name());
  }
  if (inGame == nullptr) {
    spdlog::warn(
        "Player_Script on '{}': field 'inGame' is not set and no object tagged MainCamera "
        "carries the referee; kick-offs do not start play and touches are not recorded",
        gameObject().name());
  }
  if (animation_ == nullptr) {
    spdlog::warn("Player_Script on '{}': the object has no Animation; clips are skipped",
                 gameObject().name());
  }

  // The placed spot is kept as resetPosition, and the playing position is moved along world z, in
  // opposite directions for the two teams. With a displacement of 20, a player at z -30 gets -10
  // and an opponent at 30 gets 10.
  resetPosition = transform().position();
  if (gameObject().compareTag(Tags::PLAYER_TEAM)) {
    initialPosition = resetPosition + glm::vec3(0.0f, 0.0f, initialDisplacement);
  } else if (gameObject().compareTag(Tags::OPONENT_TEAM)) {
    initialPosition = resetPosition + glm::vec3(0.0f, 0.0f, -initialDisplacement);
  }

  if (animation_ != nullptr) {
    for (const auto& [name, speed] : kClipSpeeds) {
      // A model without one of these clips is allowed; the clip is passed over.
      if (engine::AnimationState* s = animation_->state(name)) s->setSpeed(speed);
    }
  }
  play("rest");

  // Taken once in the starting pose; onLateUpdate multiplies its look rotation by this to suit the
  // head bone's own axes.
  if (headTransform != nullptr)
    initialRotation = transform().rotation() * headTransform->rotation();
}

void Player_Script::onUpdate() {
  const float dt = world().time().deltaTime();

  // Recovers two units a second and holds the result between 1 and 64. The lower limit also
  // repairs what onOverlay drained below 1 since the last update.
  const float s = stamina + 2.0f * dt;
  stamina = s < 1.0f ? 1.0f : std::min(s, kStaminaCeiling);

  // The handlers use sphere without testing it, so this check guards them all.
  if (sphere != nullptr) {
    switch (state) {
      case Player_State::PREPARE_TO_KICK_OFF:
        handlePrepareToKickOff();
        break;
      case Player_State::KICK_OFFER:
        handleKickOffer();
        break;
      case Player_State::RESTING:
        handleResting();
        break;
      case Player_State::GO_ORIGIN:
        handleGoOrigin();
        break;
      case Player_State::CONTROLLING:
        // An opponent in this state does nothing, because the stick and buttons steer the user's
        // team.
        if (gameObject().compareTag(Tags::PLAYER_TEAM)) Case_Controlling();
        break;
      case Player_State::PASSING:
        handlePassing();
        break;
      case Player_State::SHOOTING:
        handleShooting();
        break;
      case Player_State::MOVE_AUTOMATIC:
        handleMoveAutomatic();
        break;
      case Player_State::ONE_STEP_BACK:
        handleOneStepBack();
        break;
      case Player_State::STOLE_BALL:
        handleStoleBall();
        break;
      case Player_State::OPONENT_ATTACK:
        Case_Oponent_Attack();
        break;
      case Player_State::CHANGE_DIRECTION:
        handleChangeDirection();
        break;
      case Player_State::TACKLE:
        handleTackle();
        break;
      // No handler moves the player in these states or leaves them; that is up to whoever set
      // them.
      case Player_State::PICK_BALL:
      case Player_State::THROW_IN:
      case Player_State::CORNER_KICK:
        break;
    }
  }

  // Runs after the handlers, so a time set this frame is already shortened by dt. Until it drops
  // below zero, onContactStay ignores the ball, which keeps a kicker from taking back the ball
  // just played.
  timeToBeSelectable -= dt;
  temporallyUnselectable = timeToBeSelectable >= 0.0f;
}

void Player_Script::handlePrepareToKickOff() { faceBall(); }

void Player_Script::handleKickOffer() {
  // The user's kick-off waits for the pass control; the computer's goes at once.
  if (!sphere->bPassButton && !gameObject().compareTag(Tags::OPONENT_TEAM)) return;
  play("pass");
  timeToBeSelectable = 2.0f;
  state = Player_State::PASSING;
  if (inGame != nullptr) inGame->kickOffTaken();
}

void Player_Script::handleResting() {
  faceBall();
  play("rest");
}

// Moves the steered player by the stick, then reads the buttons. The pass button passes when the
// player has the ball and tackles when not. The shot test comes after the pass test, so if both
// apply, the shot decides the state.
void Player_Script::Case_Controlling() {
  // A pass hands inputPlayer to its receiver; the previous player notices here and goes back to
  // moving on his own.
  if (sphere->inputPlayer != &gameObject()) {
    state = Player_State::MOVE_AUTOMATIC;
    return;
  }

  const float h = sphere->fHorizontal;
  const float v = sphere->fVertical;
  if (h == 0.0f && v == 0.0f) {
    play("rest");
  } else {
    oldVelocityPlayer = actualVelocityPlayer;
    glm::vec3 r(1.0f, 0.0f, 0.0f);
    glm::vec3 f(0.0f, 0.0f, 1.0f);
    // The referee sits on the camera object, so its axes are the view's. Without a referee the
    // world axes serve instead.
    if (inGame != nullptr) {
      r = inGame->transform().right();
      f = inGame->transform().forward();
    }

    const bool withBall = carriesBall();
    const char* starting = withBall ? "starting_ball" : "starting";
    const char* running = withBall ? "running_ball" : "running";
    float pace = 5.0f;
    // Setting off from rest plays the starting clip and moves at pace 1 for that frame. The test
    // below leaves that clip running until it ends, and then the running clip takes over.
    if (isPlaying("rest")) {
      play(starting);
      pace = 1.0f;
    }
    if (!isPlaying(starting)) play(running);

    // Steering is relative to the camera's view; only its horizontal axes matter.
    const glm::vec3 p = transform().position();
    glm::vec3 target = p + r * h + f * v;
    target.y = p.y;
    transform().lookAt(target);

    const float dt = world().time().deltaTime();
    // This is the step for one frame, not a speed per second: pace 5, dt 0.02 and Speed 1 give 0.1
    // units. Stamina does not slow the steered player here.
    actualVelocityPlayer = transform().forward() * pace * dt * Speed;
    transform().translate(actualVelocityPlayer);

    // Compared with the last frame in which the player moved; the first movement has no
    // direction to reverse.
    const glm::vec3 a = direction(oldVelocityPlayer);
    const glm::vec3 b = direction(actualVelocityPlayer);
    // A negative dot product means a turn of more than 90 degrees. On the first movement the old
    // direction is zero, so the product is 0 and no turn starts.
    if (glm::dot(a, b) < 0.0f && carriesBall()) {
      play("turn");
      state = Player_State::CHANGE_DIRECTION;
      // The body keeps facing the old way during the clip; the ball goes the new way.
      transform().rotate(kUp, 180.0f, engine::Space::World);
      // The ball is let go and the collider switched off, so that contact does not return the ball
      // during the clip. After the half turn the body's forward is the old direction, hence the
      // negative force.
      sphere->owner = nullptr;
      if (body_ != nullptr) body_->setEnabled(false);
      if (engine::Rigidbody* ball = ballBody()) ball->addForce(transform().forward() * -1500.0f);
    }
  }

  if (sphere->bPassButton && carriesBall()) {
    play("pass");
    timeToBeSelectable = 2.0f;
    // The player stays the owner until handlePassing lets go, so the tackle test further down
    // stays false this frame.
    state = Player_State::PASSING;
    sphere->pressiPhonePassButton = false;
  }
  // A request made without the ball stays latched on the ball until someone carrying it shoots.
  if (sphere->bShootButtonFinished && carriesBall()) {
    play("shoot");
    timeToBeSelectable = 2.0f;
    state = Player_State::SHOOTING;
    sphere->bShootButtonFinished = false;
    sphere->pressiPhoneShootButton = false;
  }
  if (sphere->bPassButton && !carriesBall()) {
    play("tackle");
    state = Player_State::TACKLE;
    sphere->pressiPhonePassButton = false;
  }
}

// Waits for the turn clip, then undoes what Case_Controlling set up: the collider comes back and a
// second half turn makes the body face the new way.
void Player_Script::handleChangeDirection() {
  if (isPlaying("turn")) return;
  if (body_ != nullptr) body_->setEnabled(true);
  transform().rotate(kUp, 180.0f, engine::Space::World);
  play("rest");
  state = Player_State::CONTROLLING;
}

// Releases the ball 30 percent into the clip and sends it to the best placed team mate ahead, or
// straight on if there is none.
void Player_Script::handlePassing() {
  if (!isPlaying("pass")) state = Player_State::MOVE_AUTOMATIC;
  if (normalizedTime("pass") <= 0.3f) return;
  // Clearing the owner below makes the release happen once per pass; it also cancels the pass if
  // someone else took the ball first.
  if (sphere->owner != &gameObject()) return;
  sphere->owner = nullptr;

  const bool local = gameObject().compareTag(Tags::PLAYER_TEAM);
  const std::vector<engine::GameObject*>& team = local ? players : oponents;
  engine::GameObject* receiver = nullptr;
  float best = 1000.0f;
  for (engine::GameObject* mate : team) {
    if (mate == &gameObject()) continue;
    const glm::vec3 q = transform().inverseTransformPoint(mate->transform().position());
    const float distance = glm::length(q);
    if (q.z <= 0.0f) continue;
    float score = 0.0f;
    // For the user's team the mate nearest the line of sight wins: one at x 1, z 14 scores 1 and
    // beats one at x 2, z 3, which scores 2. For the opponents distance counts too: x 3, z 4
    // scores 3 + 5 = 8 and beats x 0, z 10.
    if (local) {
      if (std::abs(q.x) >= 5.0f || distance >= 15.0f) continue;
      score = std::abs(q.x);
    } else {
      if (std::abs(q.x) >= 15.0f) continue;
      score = std::abs(q.x) + distance;
    }
    if (score < best) {
      best = score;
      receiver = mate;
    }
  }

  engine::Rigidbody* ball = ballBody();
  if (receiver == nullptr) {
    if (ball != nullptr) ball->setVelocity(transform().forward() * 20.0f);
  } else {
    sphere->inputPlayer = receiver;
    const glm::vec3 d = receiver->transform().position() - transform().position();
    const glm::vec3 u = direction(d);
    // Longer passes are faster, within limits. A mate 20 units away gives speed 28 and lift 5.6;
    // one 5 units away would give 7, raised to 15, with lift 3.
    const float s = std::clamp(glm::length(d) * 1.4f, 15.0f, 40.0f);
    if (ball != nullptr) ball->setVelocity(glm::vec3(u.x * s, s / 5.0f, u.z * s));
  }
  // Passes without a receiver are reported as well, with null.
  if (MatchEventLog* log = MatchEvents::of(world())) log->pass(gameObject(), receiver);
}

void Player_Script::handleShooting() {
  if (!isPlaying("shoot")) state = Player_State::MOVE_AUTOMATIC;
  if (normalizedTime("shoot") <= 0.2f || sphere->owner != &gameObject()) return;
  state = Player_State::MOVE_AUTOMATIC;
  sphere->owner = nullptr;

  const glm::vec3 f = transform().forward();
  float rise = 5.0f;
  if (gameObject().compareTag(Tags::PLAYER_TEAM)) {
    barPosition = 0;
  } else {
    rise = world().random().range(tuning().shotRiseMin, tuning().shotRiseMax);
  }
  if (engine::Rigidbody* ball = ballBody())
    ball->setVelocity(glm::vec3(f.x * 30.0f, rise, f.z * 30.0f));
  if (MatchEventLog* log = MatchEvents::of(world())) log->shot(gameObject());
}

void Player_Script::handleTackle() {
  if (isPlaying("tackle")) {
    const float dt = world().time().deltaTime();
    // The slide starts at 10 units a second and fades as the clip advances: 5 at the halfway
    // point, 0 at the end.
    transform().translate(transform().forward() * dt * 10.0f * (1.0f - normalizedTime("tackle")));
    return;
  }
  play("rest");
  state = Player_State::MOVE_AUTOMATIC;
}

// Runs back to the playing position and leaves the state within one unit of it. The distance is
// measured before this frame's movement.
void Player_Script::handleGoOrigin() {
  play("running");
  float d = 0.0f;
  turn(steerToward(initialPosition, true, &d) * 10.0f);
  moveAtPace(3.0f);
  // A second push that neither stamina nor Speed scales.
  transform().translate(transform().forward() * 3.0f * world().time().deltaTime());
  if (d < 1.0f) state = Player_State::MOVE_AUTOMATIC;
}

void Player_Script::handleMoveAutomatic() {
  timeToRemove += world().time().deltaTime();

  const glm::vec3 p = transform().position();
  if (glm::distance(p, initialPosition) > maxDistanceFromPosition) {
    turn(steerToward(initialPosition, true) * 20.0f);
    play("running");
    moveAtPace(5.5f);
    return;
  }

  const glm::vec3 ballPos = sphere->transform().position();
  const float b = glm::distance(p, ballPos);
  const glm::vec3 target = initialPosition + direction(ballPos - p) * maxDistanceFromPosition;

  float d = 0.0f;
  if (b < 2.0f) {
    play("jump_backwards_bucle");
    state = Player_State::ONE_STEP_BACK;
    return;
  }
  if (b >= 5.0f) {
    // Positioning only ever turns to the right (or about from straight behind).
    if (steerToward(target, true, &d) > 0.0f) turn(inputSteer * 20.0f);
  }

  if (d < 1.5f) {
    faceBall();
    play("rest");
    timeToRemove = 0.0f;
  } else if (timeToRemove > tuning().reactionDelay) {
    play("running");
    moveAtPace(5.5f);
  }
}

void Player_Script::handleOneStepBack() {
  if (!isPlaying("jump_backwards_bucle")) state = Player_State::MOVE_AUTOMATIC;
  transform().translate(transform().forward() * -4.0f * world().time().deltaTime());
}

// Chases the ball and does not leave the state itself; an opponent moves on to OPONENT_ATTACK when
// onContactStay gives him the ball.
void Player_Script::handleStoleBall() {
  turn(steerToward(sphere->transform().position(), false) * 20.0f);
  play("running");
  moveAtPace(4.5f);
}

void Player_Script::Case_Oponent_Attack() {
  const float dt = world().time().deltaTime();
  actualVelocityPlayer = transform().forward() * 5.0f * dt;
  play("running_ball");
  if (goalPosition != nullptr) turn(steerToward(goalPosition->position(), false) * 10.0f);
  moveAtPace(4.0f);

  timeToPass -= dt;
  // Keeps counting below zero while nobody is ahead, so the pass goes as soon as a mate is.
  if (timeToPass < 0.0f && NoOneInFront(oponents)) {
    timeToPass = world().random().range(tuning().passDelayMin, tuning().passDelayMax);
    state = Player_State::PASSING;
    play("pass");
    timeToBeSelectable = 1.0f;
    temporallyUnselectable = true;
  }
  if (goalPosition != nullptr) {
    const glm::vec3 goal = goalPosition->position();
    if (glm::distance(transform().position(), goal) < tuning().shotRange &&
        transform().inverseTransformPoint(goal).z > 0.0f) {
      state = Player_State::SHOOTING;
      play("shoot");
      timeToBeSelectable = 1.0f;
      temporallyUnselectable = true;
    }
  }
}

const DifficultyTuning& Player_Script::tuning() const {
  if (!gameObject().compareTag(Tags::OPONENT_TEAM)) return tuningFor(Difficulty::Normal);
  return MatchSettings::tuning(world());
}

// Returns true as soon as one listed player is ahead, that is, has a positive local z. The
// caller's own position is z 0 and does not count; an empty list gives false.
bool Player_Script::NoOneInFront(const std::vector<engine::GameObject*>& team_players) const {
  for (const engine::GameObject* mate : team_players) {
    if (transform().inverseTransformPoint(mate->transform().position()).z > 0.0f) return true;
  }
  return false;
}

void Player_Script::onLateUpdate() {
  // Where the head looks is only seen.
  if (headTransform == nullptr || sphere == nullptr || !world().presenting()) return;
  const glm::vec3 ballPos = sphere->transform().position();
  // A ball level with or behind the player leaves the head as animated.
  if (transform().inverseTransformPoint(ballPos).z <= 0.0f) return;
  // Aims at a point one unit above the ball's centre.
  const glm::vec3 w = ballPos + kUp - headTransform->position();
  headTransform->setRotation(engine::lookRotation(w, kUp) * initialRotation);
  const glm::vec3 e = headTransform->eulerAngles();
  // Keeps the two look angles and fixes the third, so following the ball cannot roll the head.
  headTransform->setEulerAngles(glm::vec3(e.x, e.y, -90.0f));
}

void Player_Script::onOverlay(engine::OverlayPass& pass) {
  if (sphere == nullptr) return;
  engine::OverlayCanvas& canvas = pass.canvas();
  const glm::vec4 white(1.0f);
  const float dt = world().time().deltaTime();
  // Where the bars stand on screen matters only to a pass that paints them.
  const bool showing = pass.painting() && world().presenting();
  const auto anchor = [&] {
    return headTransform != nullptr ? headTransform->position() : transform().position();
  };
  // The bars are sized for a 1280 x 720 screen and scale with it as the menus do (the smaller of
  // the two ratios), so they keep their size beside the players on a small window.
  const glm::vec2 screen = canvas.screenSize();
  const float scale =
      screen.x > 0.0f && screen.y > 0.0f ? std::min(screen.x / 1280.0f, screen.y / 720.0f) : 1.0f;

  // Every pass updates the bars' values; only the paint pass shows them. The shot bar draws the
  // width of the previous pass.
  if (sphere->timeShootButtonPressed > 0.0f && sphere->inputPlayer == &gameObject()) {
    if (showing) {
      const glm::vec3 s = canvas.worldToScreen(anchor() + glm::vec3(0.0f, 0.8f, 0.0f));
      if (s.z >= 0.0f) {
        canvas.drawTexture(glm::vec4(s.x - 30.0f * scale, s.y,
                                     static_cast<float>(barPosition) * scale, 10.0f * scale),
                           barTexture, white);
      }
    }
    barPosition = std::min(static_cast<int>(sphere->timeShootButtonPressed * 128.0f), 63);
  }
  if (sphere->owner == &gameObject()) {
    if (showing) {
      const glm::vec3 s = canvas.worldToScreen(anchor() + kUp);
      if (s.z >= 0.0f) {
        canvas.drawTexture(
            glm::vec4(s.x - 30.0f * scale, s.y, std::trunc(stamina) * scale, 10.0f * scale),
            barStaminaTexture, white);
      }
    }
    // The carrier tires on every pass, shown or not.
    stamina -= 1.5f * dt;
  }
}

void Player_Script::onContactStay(const engine::Contact& contact) {
  engine::GameObject* other = contact.otherObject;
  if (other == nullptr || !other->compareTag(Tags::BALL) || temporallyUnselectable) return;
  // A kick-off's taker keeps the ball on the spot until he plays it: a player the goal left
  // standing on the centre spot does not take it from him (the kick-off would then never come).
  if (sphere != nullptr && sphere->owner != nullptr && sphere->owner != &gameObject()) {
    const auto* holder = sphere->owner->getComponent<Player_Script>();
    if (holder != nullptr && holder->state == Player_State::KICK_OFFER) return;
  }
  // A touch decides the next restart only while the ball is in play: once it has gone out, a
  // player who reaches it before the referee stages the restart changes nothing.
  if (inGame != nullptr &&
      (inGame->state == InGameState::PLAYING || restartBallInPlay(*inGame, sphere))) {
    inGame->touchedBy(gameObject());
  }

  engine::Transform& ball = other->transform();
  engine::Rigidbody* ballBody = contact.otherRigidbody;
  if (state == Player_State::TACKLE) {
    const glm::vec3 poked = ball.position() + transform().forward();
    if (ballBody != nullptr) {
      ballBody->setPosition(poked);
    } else {
      ball.setPosition(poked);
    }
  }

  // Only a ball at foot height is taken; a bouncing or flying one goes on. A ball that rides on
  // his head, lying there or bouncing back onto it, is his too: he brings it down, or it would
  // stay up there out of everyone's reach.
  const float height = transform().inverseTransformPoint(ball.position()).y;
  const bool onHead =
      height >= kOnHeadHeight && ballBody != nullptr && !ballBody->kinematic() && ballRidesOnHead();
  if (height < kFootHeight || onHead) {
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    if (ballBody != nullptr) {
      ballBody->setRotation(upright);
    } else {
      ball.setRotation(upright);
    }
    Sphere* target = sphere != nullptr ? sphere : other->getComponent<Sphere>();
    if (target != nullptr) target->owner = &gameObject();
    if (gameObject().compareTag(Tags::OPONENT_TEAM)) state = Player_State::OPONENT_ATTACK;
  }
}

bool Player_Script::ballRidesOnHead() {
  const engine::Time& time = world().time();
  const double now = time.time();
  // Steps come one fixed step apart, however the frames fall; a longer gap means the ball left
  // his head in between.
  const bool lying = onHeadLast_ >= 0.0 && now - onHeadLast_ <= 2.0 * time.fixedDeltaTime();
  const bool cameBack = onHeadLast_ >= 0.0 && !lying && now - onHeadLast_ <= kBounceBackTime;
  if (!lying) onHeadSince_ = now;
  onHeadLast_ = now;
  return cameBack || now - onHeadSince_ >= kRestingTime;
}

// Returns how far the point lies to the side, from -1 for left to 1 for right. A local point (3,
// 0, 4) has length 5 and gives 0.6, which a caller multiplying by 20 turns into 12 degrees. The
// value also stays in inputSteer, which handleMoveAutomatic reads.
float Player_Script::steerToward(glm::vec3 point, bool behindRule, float* distance) {
  const glm::vec3 q = transform().inverseTransformPoint(point);
  const float len = glm::length(q);
  // A point at the player's own position has no direction and gives 0.
  inputSteer = len > 0.0f ? q.x / len : 0.0f;
  // Straight behind has no side to turn to; it counts as a hard right turn.
  if (behindRule && inputSteer == 0.0f && q.z < 0.0f) inputSteer = 10.0f;
  if (distance != nullptr) *distance = len;
  return inputSteer;
}

void Player_Script::turn(float degrees) { transform().rotate(kUp, degrees, engine::Space::World); }

// Looks at the ball at the player's own height, so a high or low ball does not tilt the body.
void Player_Script::faceBall() {
  const glm::vec3 ballPos = sphere->transform().position();
  transform().lookAt(glm::vec3(ballPos.x, transform().position().y, ballPos.z));
}

// Pace 5.5 with dt 0.02, stamina factor 1 and Speed 1 moves the player 0.11 units.
void Player_Script::moveAtPace(float pace) {
  const float dt = world().time().deltaTime();
  transform().translate(transform().forward() * pace * dt * staminaFactor() * Speed);
}

float Player_Script::staminaFactor() const {
  return std::clamp(stamina / STAMINA_DIVIDER, STAMINA_MIN, STAMINA_MAX);
}

bool Player_Script::carriesBall() const {
  return sphere != nullptr && sphere->owner == &gameObject();
}

// Tries the body the Sphere holds, then searches its object. The result can still be null, so
// callers test it.
engine::Rigidbody* Player_Script::ballBody() const {
  if (sphere == nullptr) return nullptr;
  if (engine::Rigidbody* body = sphere->body()) return body;
  return sphere->gameObject().getComponent<engine::Rigidbody>();
}

void Player_Script::play(const char* clip) {
  if (animation_ != nullptr) animation_->play(clip);
}

// False without an Animation, so handlers that wait for a clip to end move on at once.
bool Player_Script::isPlaying(const char* clip) const {
  return animation_ != nullptr && animation_->isPlaying(clip);
}

// A missing Animation or clip reads as 0, which stays below the release points for passes and
// shots.
float Player_Script::normalizedTime(const char* clip) const {
  if (animation_ == nullptr) return 0.0f;
  const engine::AnimationState* s = animation_->state(clip);
  return s != nullptr ? s->normalizedTime() : 0.0f;
}
