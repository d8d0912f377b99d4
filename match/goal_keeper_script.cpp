/*
 * Runs the goalkeeper as a state machine with one handler per frame. The usual round is resting,
 * running at a near ball, picking it up, holding it, throwing it out and running home. Contact
 * with a low ball starts the pick-up, while dives are entered from outside by writing the state
 * and end in a run at the ball. The handlers time themselves by the animation clips, so a clip
 * must be started before the state that waits for its end. The ball's kinematic flag tells the
 * throw whether the ball is still held.
 */
#include "match/goal_keeper_script.hpp"

#include <cmath>

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/match_referee.hpp"
#include "match/match_settings.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

namespace {

constexpr const char* kRest = "goalkeeper_rest";
constexpr const char* kRunning = "running";
constexpr const char* kGetBallFront = "goalkeeper_get_ball_front";
constexpr const char* kCatchBall = "goalkeeper_catch_ball";
constexpr const char* kThrowOut = "goalkeeper_throw_out";
constexpr const char* kDiveLeftUp = "goalkeeper_clear_left_up";
constexpr const char* kDiveRightUp = "goalkeeper_clear_right_up";
constexpr const char* kDiveLeftDown = "goalkeeper_clear_left_down";
constexpr const char* kDiveRightDown = "goalkeeper_clear_right_down";

/// scene units per second
constexpr float kRunPace = 6.0f;
/// degrees per frame at full steering
constexpr float kTurnRate = 10.0f;
/// scene units; the walk home ends this near the spot
constexpr float kHomeRadius = 1.0f;
/// height in the keeper's frame below which a touched ball is caught
constexpr float kCatchHeight = 0.35f;
/// normalised position of the throw-out clip at which the ball leaves the hands
constexpr float kThrowPoint = 0.65f;
/// the dive moves sideways until its clip reaches this normalised position
constexpr float kDiveGlideEnd = 0.45f;

// Holding, throwing and diving keepers do not catch: the hands are busy, and a dive only parries
// by physical contact.
bool handsBusy(GoalKeeper_State s) {
  // Relies on the order in which the enumerators are declared: a state inserted between these two
  // counts as busy hands.
  return s >= GoalKeeper_State::UP_WITH_BALL && s <= GoalKeeper_State::JUMP_RIGHT_DOWN;
}

}  // namespace

void GoalKeeper_Script::onStart() {
  // Home is where the keeper stands when the component starts; this replaces a value bound from
  // the scene.
  initial_Position = transform().position();
  state = GoalKeeper_State::RESTING;
  animation_ = gameObject().getComponent<engine::Animation>();
  inGame_ = matchReferee(world());
  if (sphere == nullptr) sphere = world().findObjectOfType<Sphere>();
  if (sphere != nullptr) ballBody_ = sphere->gameObject().getComponent<engine::Rigidbody>();
  if (capsuleCollider == nullptr)
    capsuleCollider = gameObject().getComponent<engine::CapsuleCollider>();
  // The ball sits in the hand when the keeper holds it.
  if (animation_ != nullptr && hand_bone != nullptr) animation_->keepPosed(*hand_bone);
  if (animation_ != nullptr) {
    for (const char* clip : {kRunning, kDiveLeftUp, kDiveRightUp, kDiveLeftDown, kDiveRightDown}) {
      if (engine::AnimationState* s = animation_->state(clip)) s->setSpeed(1.0f);
    }
  }
}

void GoalKeeper_Script::onUpdate() {
  switch (state) {
    case GoalKeeper_State::RESTING:
      handleResting();
      break;
    case GoalKeeper_State::GO_ORIGIN:
      handleGoOrigin();
      break;
    case GoalKeeper_State::STOLE_BALL:
      handleStoleBall();
      break;
    case GoalKeeper_State::GET_BALL_DOWN:
      handleGetBallDown();
      break;
    case GoalKeeper_State::UP_WITH_BALL:
      handleUpWithBall();
      break;
    case GoalKeeper_State::PASS_HAND:
      handlePassHand();
      break;
    // No handler runs here, so the keeper stays in this state until something outside the update
    // writes another, for instance through sendHome.
    case GoalKeeper_State::GOAL_KICK:
      break;
    case GoalKeeper_State::JUMP_LEFT:
      handleDive(kDiveLeftUp, -7.0f);
      break;
    case GoalKeeper_State::JUMP_RIGHT:
      handleDive(kDiveRightUp, 7.0f);
      break;
    case GoalKeeper_State::JUMP_LEFT_DOWN:
      handleDive(kDiveLeftDown, -4.0f);
      break;
    case GoalKeeper_State::JUMP_RIGHT_DOWN:
      handleDive(kDiveRightDown, 4.0f);
      break;
  }
}

void GoalKeeper_Script::handleResting() {
  setUpright(true);
  if (!isPlaying(kRest)) play(kRest);
  if (sphere == nullptr) return;
  const glm::vec3 ball = sphere->transform().position();
  const glm::vec3 own = transform().position();
  transform().lookAt(glm::vec3(ball.x, own.y, ball.z));
  // The distance includes height, so a ball high overhead counts as farther away than its spot on
  // the ground.
  if (glm::distance(own, ball) < tuning().keeperRunOut) state = GoalKeeper_State::STOLE_BALL;
}

void GoalKeeper_Script::handleGoOrigin() {
  play(kRunning);
  // The distance tested is the one before this frame's step, so he rests one step after coming
  // within the radius.
  if (runToward(initial_Position, true) < kHomeRadius) state = GoalKeeper_State::RESTING;
}

void GoalKeeper_Script::sendHome() {
  const bool home = glm::distance(transform().position(), initial_Position) < kHomeRadius;
  state = home ? GoalKeeper_State::RESTING : GoalKeeper_State::GO_ORIGIN;
}

bool GoalKeeper_Script::holdsBall() const {
  return state == GoalKeeper_State::GET_BALL_DOWN || state == GoalKeeper_State::UP_WITH_BALL ||
         state == GoalKeeper_State::PASS_HAND;
}

bool GoalKeeper_Script::ballInHands() const {
  // PASS_HAND lasts for the whole throw-out clip, past the moment the ball leaves. The kinematic
  // flag, cleared at the release, separates the two parts.
  if (state == GoalKeeper_State::PASS_HAND) return ballBody_ != nullptr && ballBody_->kinematic();
  return holdsBall();
}

// This handler never leaves its own state. The run ends when a low ball is touched in open play,
// or when a dive volume or other outside code writes the state.
void GoalKeeper_Script::handleStoleBall() {
  play(kRunning);
  if (sphere != nullptr) runToward(sphere->transform().position());
}

void GoalKeeper_Script::handleGetBallDown() {
  holdBall();
  // The catch clip starts before the state changes, because handleUpWithBall takes a catch clip
  // that is not playing as finished.
  if (!isPlaying(kGetBallFront)) {
    play(kCatchBall);
    state = GoalKeeper_State::UP_WITH_BALL;
  }
}

void GoalKeeper_Script::handleUpWithBall() {
  if (isPlaying(kCatchBall)) {
    holdBall();
    if (centro_campo != nullptr) transform().lookAt(centro_campo->position());
    return;
  }
  // Once the catch clip has ended the ball becomes kinematic, which handlePassHand later needs to
  // recognise it as held. The hold timer also runs only from here on, so the catch clip's length
  // comes on top of it.
  if (ballBody_ != nullptr) ballBody_->setKinematic(true);
  holdBall();
  timeToSacar -= world().time().deltaTime();
  if (timeToSacar < 0.0f) {
    // The value drawn here is for the next hold. The first one uses the field's initial 1 second,
    // later ones between 2 and 5.
    timeToSacar = world().random().range(2.0f, 5.0f);
    play(kThrowOut);
    state = GoalKeeper_State::PASS_HAND;
  }
}

void GoalKeeper_Script::handlePassHand() {
  const float t = normalizedTime(kThrowOut);
  const bool held = ballBody_ != nullptr && ballBody_->kinematic();
  if (t < kThrowPoint && held) holdBall();
  if (t > kThrowPoint && held) {
    // The ball is no longer kinematic afterwards, so the throw happens once.
    ballBody_->setKinematic(false);
    // The push follows the switch out of kinematic mode, since a kinematic body does not respond
    // to forces. With 1300 up against 5000 forward, the throw leaves at about 15 degrees when he
    // stands level.
    ballBody_->addForce(transform().forward() * 5000.0f + glm::vec3(0.0f, 1300.0f, 0.0f));
  }
  if (!isPlaying(kThrowOut)) state = GoalKeeper_State::GO_ORIGIN;
}

const DifficultyTuning& GoalKeeper_Script::tuning() const {
  if (!gameObject().compareTag(Tags::GOAL_KEEPER_OPONENT)) return tuningFor(Difficulty::Normal);
  return MatchSettings::tuning(world());
}

void GoalKeeper_Script::handleDive(const char* clip, float sideways) {
  setUpright(false);
  // The glide covers only the first 45 percent of the clip. The sign of `sideways` gives the side
  // and its size the speed: a high dive at 7 units per second becomes 9.45 with a reach of 1.35
  // and 4.9 with 0.7.
  if (normalizedTime(clip) < kDiveGlideEnd) {
    transform().translate(transform().right() * world().time().deltaTime() *
                          (sideways * tuning().keeperReach));
  }
  // After the dive he goes for the ball, not home. The capsule is set upright here because the run
  // itself does not touch it.
  if (!isPlaying(clip)) {
    state = GoalKeeper_State::STOLE_BALL;
    setUpright(true);
  }
}

void GoalKeeper_Script::onContactStay(const engine::Contact& contact) {
  if (inGame_ == nullptr || inGame_->state != InGameState::PLAYING) return;
  if (contact.otherObject == nullptr || !contact.otherObject->compareTag(Tags::BALL)) return;
  if (handsBusy(state)) return;
  // The touch is reported before the height test, so a ball that bounces off him above catching
  // height still counts as touched by him.
  inGame_->touchedBy(gameObject());
  const glm::vec3 local =
      transform().inverseTransformPoint(contact.otherObject->transform().position());
  if (local.y >= kCatchHeight) return;
  if (sphere != nullptr) sphere->owner = nullptr;
  play(kGetBallFront);
  // Contact repeats while the ball stays against him. Testing the old state before writing the new
  // one logs the catch once per pick-up.
  if (state != GoalKeeper_State::GET_BALL_DOWN) {
    if (MatchEventLog* log = MatchEvents::of(world())) log->keeperCatch(gameObject());
  }
  state = GoalKeeper_State::GET_BALL_DOWN;
}

// The ball is not attached to the hand, so the holding states call this every frame to make it
// follow the animated bone.
void GoalKeeper_Script::holdBall() {
  if (sphere == nullptr || hand_bone == nullptr) return;
  engine::Transform& ball = sphere->transform();
  ball.setPosition(hand_bone->position());
  ball.setRotation(hand_bone->rotation());
}

void GoalKeeper_Script::setUpright(bool upright) {
  if (capsuleCollider != nullptr) capsuleCollider->setDirection(upright ? 1 : 0);
}

float GoalKeeper_Script::runToward(glm::vec3 point, bool turnFullyWhenBehind) {
  const glm::vec3 q = transform().inverseTransformPoint(point);
  const float distance = glm::length(q);
  // In his own frame, x over distance is the sine of the bearing when the point is level with him.
  // A point at (3, 0, 4) gives 0.6, a turn of 6 degrees to the right.
  float steer = distance > 0.0f ? q.x / distance : 0.0f;
  // A point behind gives a steering near zero (none at all straight behind, as his spot is after
  // a goal kick), so he would walk on away from it: he turns at the full rate toward its side.
  if (turnFullyWhenBehind && q.z < 0.0f) steer = q.x < 0.0f ? -1.0f : 1.0f;
  if (distance > 0.0f) transform().rotate(glm::vec3(0.0f, 1.0f, 0.0f), steer * kTurnRate);
  // The step comes after the turn, so he moves along the new facing.
  transform().translate(transform().forward() * kRunPace * world().time().deltaTime());
  return distance;
}

void GoalKeeper_Script::play(const char* clip) {
  if (animation_ != nullptr) animation_->play(clip);
}

bool GoalKeeper_Script::isPlaying(const char* clip) const {
  return animation_ != nullptr && animation_->isPlaying(clip);
}

// A missing animation or clip reads as 0, the same as a clip that has just started.
float GoalKeeper_Script::normalizedTime(const char* clip) const {
  if (animation_ == nullptr) return 0.0f;
  const engine::AnimationState* s = animation_->state(clip);
  return s != nullptr ? s->normalizedTime() : 0.0f;
}
