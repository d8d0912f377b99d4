#include "match/in_game_state_script.hpp"

#include <spdlog/spdlog.h>

#include "engine/animation/animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/store/preference_service.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/match_clock.hpp"
#include "match/match_events.hpp"
#include "match/player_script.hpp"
#include "match/preference_keys.hpp"
#include "match/result_menu_screen.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"
#include "match/team_kits.hpp"

namespace {

constexpr const char* kThrowClip = "saque_banda";
constexpr const char* kCornerClip = "saque_esquina";
constexpr const char* kBackwardsClip = "backwards";
constexpr const char* kRestClip = "rest";

/// Players and goalkeepers turn about the vertical only: they face the point taken at their own
/// height, so they stay upright whatever the height of the ball or the spot.
void faceFlat(engine::Transform& body, glm::vec3 point) {
  const glm::vec3 own = body.position();
  body.lookAt(glm::vec3(point.x, own.y, point.z));
}

void placeAtOwnHeight(engine::Transform& body, glm::vec3 spot) {
  body.setPosition(glm::vec3(spot.x, body.position().y, spot.z));
}

Player_Script* scriptOf(engine::GameObject* object) {
  return object != nullptr ? object->getComponent<Player_Script>() : nullptr;
}

engine::PreferenceStore* preferences(const engine::World& world) {
  auto* service = world.system<engine::PreferenceService>();
  return service != nullptr ? &service->store() : nullptr;
}

}  // namespace

void InGameState_Script::onStart() {
  players = world().findAllWithTag(Tags::PLAYER_TEAM);
  oponents = world().findAllWithTag(Tags::OPONENT_TEAM);
  keeper = world().findWithTag(Tags::GOAL_KEEPER);
  keeper_oponent = world().findWithTag(Tags::GOAL_KEEPER_OPONENT);

  state = InGameState::PREPARE_TO_KICK_OFF;
  bFirstHalf = 0;
  lastHandled_ = state;

  initialize();
  onMatchStarted();
}

void InGameState_Script::initialize() {
  engine::PreferenceStore* prefs = preferences(world());
  const std::string localKit =
      prefs != nullptr ? prefs->getString(PreferenceKeys::SELECTED_TEAM_PLAYER) : "";
  const std::string visitingKit =
      prefs != nullptr ? prefs->getString(PreferenceKeys::SELECTED_TEAM_OPPONENT) : "";
  applyKits(*this, localKit, visitingKit);

  if (loseMenu != nullptr) loseMenu->setActive(false);
  if (winMenu != nullptr) winMenu->setActive(false);

  audio = gameObject().getComponent<engine::AudioSource>();
  const int sound = prefs != nullptr ? prefs->getInt(PreferenceKeys::SOUND) : 0;
  if (audio != nullptr) {
    if (sound == 1) {
      audio->play();
    } else if (sound == 0) {
      audio->stop();
    }
  }

  world().time().setTimeScale(1.0f);

  const int localId = prefs != nullptr ? prefs->getInt(PreferenceKeys::SELECTED_TEAM_PLAYER_ID) : 0;
  const int visitingId =
      prefs != nullptr ? prefs->getInt(PreferenceKeys::SELECTED_TEAM_OPPONENT_ID) : 0;
  applyFlags(*this, localId, visitingId);
}

float InGameState_Script::frameTime() const { return world().time().deltaTime(); }

float InGameState_Script::aimStep() const {
  // Written as a share of the tuned frame, so that at 60 frames a second the step is exactly
  // the tenth of the stick it was tuned as.
  return sphere->fHorizontal / 10.0f * (frameTime() / AIM_FRAME);
}

void InGameState_Script::onUpdate() {
  timeToChangeState -= frameTime();
  if (!(timeToChangeState < 0.0f)) return;

  if (state != lastHandled_) notStagedFor_ = 0.0f;
  lastHandled_ = state;

  switch (state) {
    case InGameState::PLAYING:
      handlePlaying();
      break;
    case InGameState::PREPARE_TO_KICK_OFF:
      handlePrepareToKickOff();
      break;
    case InGameState::KICK_OFF:
      break;
    case InGameState::GOAL:
      handleGoal();
      break;
    case InGameState::THROW_IN:
      handleThrowIn();
      break;
    case InGameState::THROW_IN_CHASING:
      handleThrowInChasing();
      break;
    case InGameState::THROW_IN_DOING:
      handleThrowInDoing();
      break;
    case InGameState::THROW_IN_DONE:
      handleRestartDone();
      break;
    case InGameState::CORNER:
      handleCorner();
      break;
    case InGameState::CORNER_CHASING:
      handleCornerChasing();
      break;
    case InGameState::CORNER_DOING:
      handleCornerDoing();
      break;
    case InGameState::CORNER_DOING_2:
      handleCornerDoing2();
      break;
    case InGameState::CORNER_DONE:
      handleRestartDone();
      break;
    case InGameState::GOAL_KICK:
      handleGoalKick();
      break;
    case InGameState::GOAL_KICK_RUNNING:
      handleGoalKickRunning();
      break;
    case InGameState::GOAL_KICK_KICKING:
      handleGoalKickKicking();
      break;
  }
}

void InGameState_Script::ballOverTouchLine(glm::vec3 crossing) {
  timeToChangeState = RESTART_DELAY;
  state = InGameState::THROW_IN;
  // Where the ball crossed is where the throw is taken from.
  positionSide = crossing;
}

void InGameState_Script::ballOverGoalLine(const GoalLine& line) {
  timeToChangeState = RESTART_DELAY;
  areaCorner = line.area;
  goal_kick = line.goalKickSpot;
  goalKeeper = line.keeper;
  cornerTrigger = line.volume;
  cornerSource = line.cornerSpot;
  state = InGameState::CORNER;
}

void InGameState_Script::goalScored(std::optional<Side> scorer) {
  if (scorer && state != InGameState::GOAL) {
    scoredbylocal = *scorer == Side::LOCAL;
    scoredbyvisiting = *scorer == Side::VISITING;
    if (*scorer == Side::LOCAL) {
      score_local += 1;
    } else {
      score_visiting += 1;
    }
  }
  timeToChangeState = RESTART_DELAY;
  state = InGameState::GOAL;
}

void InGameState_Script::kickOffTaken() { state = InGameState::PLAYING; }

void InGameState_Script::touchedBy(engine::GameObject& toucher) { lastTouched = &toucher; }

void InGameState_Script::handlePlaying() {
  const std::int32_t m = scorerTime != nullptr ? scorerTime->minutes : 0;
  if (m >= 45 && bFirstHalf == 0) bFirstHalf = 1;

  if (m >= 46 && bFirstHalf == 1) {
    if (sphere != nullptr && center != nullptr) sphere->transform().setPosition(center->position());
    for (const auto* team : {&players, &oponents}) {
      for (engine::GameObject* p : *team) {
        if (Player_Script* script = scriptOf(p)) p->transform().setPosition(script->resetPosition);
        if (engine::Animation* anim = animationOf(p)) anim->play(kRestClip);
      }
    }
    bFirstHalf = 2;
    scoredbylocal = true;
    scoredbyvisiting = false;
    state = InGameState::PREPARE_TO_KICK_OFF;
    if (MatchEventLog* log = MatchEvents::of(world())) log->half("half_time");
  }

  if (m >= 91 && bFirstHalf == 2) {
    // The result stays on screen: at time scale 0 this runs again every frame, so a menu hidden
    // by its resume button comes back. The store only needs writing when the score differs
    // from what is already there.
    if (!scoreStored_ || storedLocal_ != score_local || storedVisiting_ != score_visiting) {
      if (engine::PreferenceStore* prefs = preferences(world())) {
        prefs->setValues({{PreferenceKeys::SCORE_LOCAL, score_local},
                          {PreferenceKeys::SCORE_VISIT, score_visiting}});
      }
      scoreStored_ = true;
      storedLocal_ = score_local;
      storedVisiting_ = score_visiting;
    }
    world().time().setTimeScale(0.0f);
    if (!fullTimeReported_) {
      fullTimeReported_ = true;
      if (MatchEventLog* log = MatchEvents::of(world())) log->half("full_time");
    }
    if (score_local == score_visiting) {
      showResultMenu(drawMenu, "draw");
    } else if (score_local > score_visiting) {
      showResultMenu(winMenu, "win");
    } else {
      showResultMenu(loseMenu, "lose");
    }
  }
}

void InGameState_Script::showResultMenu(engine::GameObject* menu, const char* kind) {
  if (MatchEventLog* log = MatchEvents::of(world())) log->result(kind, score_local, score_visiting);
  if (menu == nullptr) return;
  for (const auto& component : menu->components()) {
    if (auto* screen = dynamic_cast<ResultMenuScreen*>(component.get())) {
      screen->showPauseMenu("");
      return;
    }
  }
  menu->setActive(true);
}

void InGameState_Script::handlePrepareToKickOff() {
  if (sphere == nullptr || center == nullptr) return;
  engine::Transform& ball = sphere->transform();
  ball.setPosition(center->position());
  if (engine::Rigidbody* body = ballBody(); body != nullptr && !body->kinematic()) {
    body->setVelocity(glm::vec3(0.0f));
  }
  const glm::vec3 spot = ball.position();

  for (const auto* team : {&players, &oponents}) {
    for (engine::GameObject* p : *team) faceFlat(p->transform(), spot);
  }

  auto placeKicker = [&](Player_Script* kicker, Player_Script* mate, glm::vec3 offset) {
    if (kicker == nullptr) return;
    // Both stand on their own feet; only the ball sits at its own height.
    engine::Transform& k = kicker->transform();
    placeAtOwnHeight(k, spot + offset);
    faceFlat(k, spot);
    if (mate != nullptr) placeAtOwnHeight(mate->transform(), k.position() + 5.0f * k.forward());
    kicker->state = Player_State::KICK_OFFER;
    sphere->owner = &kicker->gameObject();
    if (MatchEventLog* log = MatchEvents::of(world())) log->taker("kick_off", kicker->gameObject());
  };
  if (scoredbyvisiting || scoredbylocal) {
    // The kick-off starts with a free ball whatever came before: half time may find it in a
    // keeper's hands, and a keeper's wind-up may have carried it, still held, into his own goal.
    // A ball left kinematic would stay on the spot for the rest of the match.
    keepersLetGo();
    if (engine::Rigidbody* body = ballBody()) body->setKinematic(false);
    ball.setPosition(spot);
  }
  if (scoredbyvisiting) placeKicker(passer, passed, glm::vec3(0.0f, 0.0f, 1.0f));
  if (scoredbylocal) placeKicker(passer_oponent, passed_oponent, glm::vec3(0.0f, 0.0f, -1.0f));
  scoredbylocal = false;
  scoredbyvisiting = false;
}

void InGameState_Script::handleGoal() {
  setAllPlayers(Player_State::THROW_IN);
  for (const auto* team : {&players, &oponents}) {
    for (engine::GameObject* p : *team) {
      if (engine::Animation* anim = animationOf(p)) anim->play(kRestClip);
    }
  }
  // Both keepers go back to their spots; one left resting where the goal found him would stay
  // there, far from his goal, for the rest of the match.
  for (engine::GameObject* k : {keeper_oponent, keeper}) {
    if (k == nullptr) continue;
    if (auto* script = k->getComponent<GoalKeeper_Script>()) script->sendHome();
  }

  timeToKickOff -= frameTime();
  if (!(timeToKickOff < 0.0f)) return;
  timeToKickOff = 4.0f;
  state = InGameState::PREPARE_TO_KICK_OFF;
}

bool InGameState_Script::visitorsThrowIn() const {
  // Nobody has touched the ball yet only before the first touch of the match, which follows the
  // local kick-off: it counts as a local touch, here and at the goal lines.
  return whoLastTouched == nullptr || whoLastTouched->compareTag(Tags::PLAYER_TEAM);
}

bool InGameState_Script::localSideTouchedLast() const {
  if (whoLastTouched == nullptr) return true;
  return whoLastTouched->compareTag(Tags::PLAYER_TEAM) ||
         whoLastTouched->compareTag(Tags::GOAL_KEEPER);
}

void InGameState_Script::setAllPlayers(Player_State s) {
  for (const auto* team : {&players, &oponents}) {
    for (engine::GameObject* p : *team) {
      if (Player_Script* script = scriptOf(p)) script->state = s;
    }
  }
}

Player_Script* InGameState_Script::taker() const { return scriptOf(candidateToThrowIn); }

engine::Animation* InGameState_Script::animationOf(engine::GameObject* object) const {
  return object != nullptr ? object->getComponentInChildren<engine::Animation>() : nullptr;
}

engine::Rigidbody* InGameState_Script::ballBody() {
  if (ballBody_ == nullptr && sphere != nullptr) {
    ballBody_ = sphere->gameObject().getComponent<engine::Rigidbody>();
  }
  return ballBody_;
}

void InGameState_Script::holdBallAt(glm::vec3 position) {
  if (engine::Rigidbody* body = ballBody()) body->setKinematic(true);
  if (sphere != nullptr) sphere->transform().setPosition(position);
}

void InGameState_Script::releaseBall(glm::vec3 force, engine::GameObject* kicker) {
  engine::Rigidbody* body = ballBody();
  if (body == nullptr || !body->kinematic()) return;
  // The taker's kick is his touch: a restart he sends straight out goes to the other side.
  if (kicker != nullptr) lastTouched = kicker;
  body->setKinematic(false);
  body->setVelocity(glm::vec3(0.0f));
  body->setAngularVelocity(glm::vec3(0.0f));
  body->addForce(force);
}

void InGameState_Script::keepersLetGo() {
  for (engine::GameObject* k : {keeper, keeper_oponent}) {
    auto* script = k != nullptr ? k->getComponent<GoalKeeper_Script>() : nullptr;
    if (script != nullptr && script->holdsBall()) script->sendHome();
  }
}

glm::vec3 InGameState_Script::handPosition(const Player_Script& player) const {
  if (player.hand_bone != nullptr) return player.hand_bone->position();
  // A player without a hand bone holds the ball over his head.
  return player.transform().position() + glm::vec3(0.0f, 2.0f, 0.0f);
}

void InGameState_Script::restartNotStaged(glm::vec3 spot) {
  notStagedFor_ += frameTime();
  if (notStagedFor_ >= TAKER_SEARCH_LIMIT) dropBall(spot);
}

void InGameState_Script::dropBall(glm::vec3 spot) {
  notStagedFor_ = 0.0f;
  glm::vec3 at = spot;
  if (center != nullptr) {
    const glm::vec3 mid = center->position();
    glm::vec3 inward(mid.x - spot.x, 0.0f, mid.z - spot.z);
    const float length = glm::length(inward);
    if (length > DROP_INSET) at += inward * (DROP_INSET / length);
    at.y = mid.y;
  }
  if (sphere != nullptr) {
    sphere->owner = nullptr;
    sphere->transform().setPosition(at);
  }
  if (engine::Rigidbody* body = ballBody()) {
    body->setKinematic(false);
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
  }
  setAllPlayers(Player_State::MOVE_AUTOMATIC);
  candidateToThrowIn = nullptr;
  spdlog::warn("restart at ({:.2f}, {:.2f}) found no taker for {:.0f} s; ball dropped, play on",
               spot.x, spot.z, TAKER_SEARCH_LIMIT);
  state = InGameState::PLAYING;
}

// Puts a throw-in or corner taker on his spot: a visiting taker is unselectable for a second and
// faces his nearest free team mate (the centre spot when there is none), a local taker faces the
// centre spot; both are then turned by the stick.
void InGameState_Script::stageTaker(Player_Script& taker, glm::vec3 spot, bool visitorsTake,
                                    Player_State takerState) {
  engine::Transform& body = taker.transform();
  placeAtOwnHeight(body, spot);
  if (visitorsTake) {
    taker.temporallyUnselectable = true;
    taker.timeToBeSelectable = 1.0f;
    if (engine::GameObject* mate = SearchPlayerNearBall(oponents)) {
      faceFlat(body, mate->transform().position());
    } else if (center != nullptr) {
      faceFlat(body, center->position());
    }
  } else if (center != nullptr) {
    faceFlat(body, center->position());
  }
  body.rotate(glm::vec3(0.0f, 1.0f, 0.0f), sphere->fHorizontal * 10.0f);
  taker.state = takerState;
}

void InGameState_Script::handleThrowIn() {
  whoLastTouched = lastTouched;
  setAllPlayers(Player_State::RESTING);
  if (sphere == nullptr) return;
  sphere->owner = nullptr;
  keepersLetGo();

  const bool visitors = visitorsThrowIn();
  candidateToThrowIn = SearchPlayerNearBall(visitors ? oponents : players);
  Player_Script* thrower = taker();
  if (thrower == nullptr) {
    restartNotStaged(positionSide);
    return;
  }
  notStagedFor_ = 0.0f;

  engine::Transform& body = thrower->transform();
  stageTaker(*thrower, positionSide, visitors, Player_State::THROW_IN);

  holdBallAt(handPosition(*thrower));
  target_throw_in = body.position() + body.forward();

  if (engine::Animation* anim = animationOf(candidateToThrowIn)) {
    anim->play(kThrowClip);
    if (engine::AnimationState* clip = anim->state(kThrowClip)) {
      clip->setTime(0.1f);
      clip->setSpeed(0.0f);
    }
  }
  if (MatchEventLog* log = MatchEvents::of(world())) log->taker("throw_in", *candidateToThrowIn);
  state = InGameState::THROW_IN_CHASING;
}

void InGameState_Script::handleThrowInChasing() {
  Player_Script* thrower = taker();
  if (thrower == nullptr || sphere == nullptr) return;
  engine::Transform& body = thrower->transform();
  placeAtOwnHeight(body, positionSide);
  faceFlat(body, target_throw_in);
  thrower->state = Player_State::THROW_IN;
  holdBallAt(handPosition(*thrower));

  engine::Animation* anim = animationOf(candidateToThrowIn);
  if (!visitorsThrowIn()) {
    target_throw_in.z += aimStep();
    if (sphere->bPassButton) {
      if (anim != nullptr) anim->play(kThrowClip);
      state = InGameState::THROW_IN_DOING;
    }
  } else {
    timeToSaqueOponent -= frameTime();
    if (timeToSaqueOponent < 0.0f) {
      timeToSaqueOponent = 3.0f;
      holdBallAt(handPosition(*thrower));
      if (anim != nullptr) anim->play(kThrowClip);
      state = InGameState::THROW_IN_DOING;
    }
  }
}

void InGameState_Script::handleThrowInDoing() {
  Player_Script* thrower = taker();
  engine::Rigidbody* body = ballBody();
  if (thrower == nullptr || body == nullptr) return;
  engine::Animation* anim = animationOf(candidateToThrowIn);
  engine::AnimationState* clip = anim != nullptr ? anim->state(kThrowClip) : nullptr;
  if (clip != nullptr) clip->setSpeed(1.0f);

  const float t = clip != nullptr ? clip->normalizedTime() : 0.0f;
  const glm::vec3 force = thrower->transform().forward() * 4000.0f + glm::vec3(0.0f, 1300.0f, 0.0f);
  if (t < 0.5f && body->kinematic()) sphere->transform().setPosition(handPosition(*thrower));
  if (t >= 0.5f) releaseBall(force, candidateToThrowIn);

  if (anim == nullptr || !anim->isPlaying(kThrowClip)) {
    // A clip that ends within one frame never shows its half-way point: the throw still goes.
    releaseBall(force, candidateToThrowIn);
    state = InGameState::THROW_IN_DONE;
  }
}

void InGameState_Script::handleRestartDone() {
  if (Player_Script* player = taker()) player->state = Player_State::MOVE_AUTOMATIC;
  state = InGameState::PLAYING;
}

void InGameState_Script::handleCorner() {
  whoLastTouched = lastTouched;
  const bool local = localSideTouchedLast();
  const bool visitorsGoalLine =
      cornerTrigger != nullptr && cornerTrigger->compareTag("Corner_Oponent");
  if (visitorsGoalLine == local) {
    state = InGameState::GOAL_KICK;
    return;
  }

  setAllPlayers(Player_State::RESTING);
  if (sphere == nullptr) return;
  sphere->owner = nullptr;
  keepersLetGo();
  if (local) {
    PutPlayersInCornerArea(players, TypePlayer::DEFENDER);
    PutPlayersInCornerArea(oponents, TypePlayer::ATTACKER);
    candidateToThrowIn = SearchPlayerNearBall(oponents);
  } else {
    PutPlayersInCornerArea(oponents, TypePlayer::DEFENDER);
    PutPlayersInCornerArea(players, TypePlayer::ATTACKER);
    candidateToThrowIn = SearchPlayerNearBall(players);
  }
  Player_Script* kicker = taker();
  if (kicker == nullptr || cornerSource == nullptr) {
    restartNotStaged(cornerSource != nullptr ? cornerSource->position()
                                             : sphere->transform().position());
    return;
  }
  notStagedFor_ = 0.0f;

  engine::Transform& body = kicker->transform();
  stageTaker(*kicker, cornerSource->position(), local, Player_State::CORNER_KICK);

  holdBallAt(cornerSource->position());
  target_throw_in = body.position() + body.forward();
  if (engine::Animation* anim = animationOf(candidateToThrowIn)) anim->play(kRestClip);
  if (MatchEventLog* log = MatchEvents::of(world())) log->taker("corner", *candidateToThrowIn);
  state = InGameState::CORNER_CHASING;
}

void InGameState_Script::handleCornerChasing() {
  Player_Script* kicker = taker();
  if (kicker == nullptr || sphere == nullptr) return;
  faceFlat(kicker->transform(), target_throw_in);
  kicker->state = Player_State::CORNER_KICK;
  if (engine::Rigidbody* body = ballBody()) body->setKinematic(true);

  engine::Animation* anim = animationOf(candidateToThrowIn);
  if (!localSideTouchedLast()) {
    // The camera stands behind the taker now, so its right is the taker's left-right.
    target_throw_in += transform().right() * aimStep();
    if (sphere->bPassButton) {
      if (anim != nullptr) anim->play(kBackwardsClip);
      state = InGameState::CORNER_DOING;
    }
  } else {
    timeToSaqueOponent -= frameTime();
    if (timeToSaqueOponent < 0.0f) {
      timeToSaqueOponent = 3.0f;
      if (engine::Rigidbody* body = ballBody()) body->setKinematic(true);
      if (anim != nullptr) anim->play(kBackwardsClip);
      state = InGameState::CORNER_DOING;
    }
  }
}

void InGameState_Script::handleCornerDoing() {
  Player_Script* kicker = taker();
  if (kicker == nullptr) return;
  engine::Transform& body = kicker->transform();
  body.setPosition(body.position() - body.forward() * frameTime());
  engine::Animation* anim = animationOf(candidateToThrowIn);
  if (anim == nullptr || !anim->isPlaying(kBackwardsClip)) {
    if (anim != nullptr) anim->play(kCornerClip);
    state = InGameState::CORNER_DOING_2;
  }
}

void InGameState_Script::handleCornerDoing2() {
  Player_Script* kicker = taker();
  if (kicker == nullptr) return;
  engine::Animation* anim = animationOf(candidateToThrowIn);
  engine::AnimationState* clip = anim != nullptr ? anim->state(kCornerClip) : nullptr;
  const glm::vec3 force = kicker->transform().forward() * 7000.0f + glm::vec3(0.0f, 3300.0f, 0.0f);
  if (clip != nullptr && clip->normalizedTime() >= 0.5f) releaseBall(force, candidateToThrowIn);
  if (anim == nullptr || !anim->isPlaying(kCornerClip)) {
    releaseBall(force, candidateToThrowIn);
    state = InGameState::CORNER_DONE;
  }
}

void InGameState_Script::handleGoalKick() {
  auto* keeperScript =
      goalKeeper != nullptr ? goalKeeper->getComponent<GoalKeeper_Script>() : nullptr;
  if (goal_kick == nullptr || keeperScript == nullptr || sphere == nullptr) {
    if (sphere != nullptr) {
      restartNotStaged(goal_kick != nullptr ? goal_kick->position()
                                            : sphere->transform().position());
    }
    return;
  }
  notStagedFor_ = 0.0f;

  keepersLetGo();
  holdBallAt(goal_kick->position());
  engine::Transform& body = goalKeeper->transform();
  body.setRotation(goal_kick->rotation());
  placeAtOwnHeight(body, goal_kick->position());
  body.setPosition(body.position() - body.forward());
  keeperScript->state = GoalKeeper_State::GOAL_KICK;
  setAllPlayers(Player_State::GO_ORIGIN);
  sphere->owner = nullptr;
  if (engine::Animation* anim = animationOf(goalKeeper)) anim->play(kBackwardsClip);
  if (MatchEventLog* log = MatchEvents::of(world())) log->taker("goal_kick", *goalKeeper);
  state = InGameState::GOAL_KICK_RUNNING;
}

void InGameState_Script::handleGoalKickRunning() {
  if (goalKeeper == nullptr) return;
  engine::Transform& body = goalKeeper->transform();
  body.setPosition(body.position() - body.forward() * frameTime());
  engine::Animation* anim = animationOf(goalKeeper);
  if (anim == nullptr || !anim->isPlaying(kBackwardsClip)) {
    if (anim != nullptr) anim->play(kCornerClip);
    state = InGameState::GOAL_KICK_KICKING;
  }
}

void InGameState_Script::handleGoalKickKicking() {
  if (goalKeeper == nullptr) return;
  engine::Transform& body = goalKeeper->transform();
  body.setPosition(body.position() + body.forward() * frameTime());
  engine::Animation* anim = animationOf(goalKeeper);
  engine::AnimationState* clip = anim != nullptr ? anim->state(kCornerClip) : nullptr;
  engine::Rigidbody* ball = ballBody();
  auto kick = [&] {
    if (ball == nullptr || !ball->kinematic()) return;
    const float r = world().random().range(5000.0f, 12000.0f);
    releaseBall(body.forward() * r + glm::vec3(0.0f, 3000.0f, 0.0f), goalKeeper);
  };
  if (clip != nullptr && clip->normalizedTime() >= 0.5f) kick();
  if (anim == nullptr || !anim->isPlaying(kCornerClip)) {
    kick();
    if (auto* script = goalKeeper->getComponent<GoalKeeper_Script>()) {
      script->state = GoalKeeper_State::GO_ORIGIN;
    }
    state = InGameState::PLAYING;
  }
}

engine::GameObject* InGameState_Script::SearchPlayerNearBall(
    const std::vector<engine::GameObject*>& arrayPlayers) {
  if (sphere == nullptr) return nullptr;
  const engine::Transform& ball = sphere->transform();
  engine::GameObject* best = nullptr;
  float bestDistance = 1000.0f;
  for (engine::GameObject* p : arrayPlayers) {
    const Player_Script* script = scriptOf(p);
    if (script == nullptr || script->temporallyUnselectable) continue;
    const float d = glm::length(ball.inverseTransformPoint(p->transform().position()));
    if (d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

void InGameState_Script::PutPlayersInCornerArea(
    const std::vector<engine::GameObject*>& arrayPlayers, TypePlayer type) {
  if (areaCorner == nullptr) return;
  const auto* box = areaCorner->getComponent<engine::BoxCollider>();
  if (box == nullptr) return;
  const engine::Bounds bounds = box->bounds();
  const glm::vec3 lo = bounds.min();
  const glm::vec3 hi = bounds.max();
  for (engine::GameObject* p : arrayPlayers) {
    const Player_Script* script = scriptOf(p);
    if (script == nullptr || script->type != type) continue;
    const float x = world().random().range(lo.x, hi.x);
    const float z = world().random().range(lo.z, hi.z);
    p->transform().setPosition(glm::vec3(x, p->transform().position().y, z));
  }
}
