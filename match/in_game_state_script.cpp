/*
 * Steps a match through its phases: a countdown runs first, and once it is below zero the handler
 * of the current phase is called each frame. Events from the pitch set the phase, and the handlers
 * move it on. holdBallAt makes the ball kinematic for a restart, and that flag tells releaseBall
 * that the kick is still to come. Halves and full time are checked only in open play, so a restart
 * under way is finished first.
 */
#include "match/in_game_state_script.hpp"

#include <spdlog/spdlog.h>

#include "engine/animation/animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/store/preference_service.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/match_clock.hpp"
#include "match/match_events.hpp"
#include "match/player_script.hpp"
#include "match/preference_keys.hpp"
#include "match/restart_staging.hpp"
#include "match/result_menu_screen.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"
#include "match/team_kits.hpp"

void InGameState_Script::onStart() {
  players = world().findAllWithTag(Tags::PLAYER_TEAM);
  oponents = world().findAllWithTag(Tags::OPONENT_TEAM);
  keeper = world().findWithTag(Tags::GOAL_KEEPER);
  keeper_oponent = world().findWithTag(Tags::GOAL_KEEPER_OPONENT);

  // Overrides any phase or half the scene authored. The scoring flags are left alone, since they
  // decide who kicks off.
  state_ = InGameState::PREPARE_TO_KICK_OFF;
  bFirstHalf_ = 0;
  lastHandled_ = state_;

  initialize();
  onMatchStarted();
}

void InGameState_Script::initialize() {
  engine::PreferenceStore* prefs = engine::preferences(world());
  const std::string localKit =
      prefs != nullptr ? prefs->getString(PreferenceKeys::SELECTED_TEAM_PLAYER) : "";
  const std::string visitingKit =
      prefs != nullptr ? prefs->getString(PreferenceKeys::SELECTED_TEAM_OPPONENT) : "";
  applyKits(*this, localKit, visitingKit);

  if (loseMenu != nullptr) loseMenu->setActive(false);
  if (winMenu != nullptr) winMenu->setActive(false);

  audio = gameObject().getComponent<engine::AudioSource>();
  // The crowd is heard unless the settings' crowd switch turned it off.
  const int sound = prefs != nullptr ? prefs->getInt(PreferenceKeys::SOUND, 1) : 1;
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

// Needs the sphere. With the stick at 0.5, a frame of 1/60 s gives 0.05 and one of 1/30 s gives
// 0.05 * 2 = 0.1, so the aim moves equally far per second.
float InGameState_Script::aimStep() const {
  // Written as a share of the tuned frame, so that at 60 frames a second the step is exactly
  // the tenth of the stick it was tuned as.
  return sphere->fHorizontal / 10.0f * (frameTime() / AIM_FRAME);
}

void InGameState_Script::onUpdate() {
  // The countdown is not clamped, so it stays negative once it has run out, and a phase set
  // without a new delay is handled on the next frame.
  timeToChangeState_ -= frameTime();
  if (!(timeToChangeState_ < 0.0f)) return;

  // A new phase starts with a fresh allowance, so seconds lost searching for one restart's taker
  // do not shorten the next search.
  if (state_ != lastHandled_) notStagedFor_ = 0.0f;
  lastHandled_ = state_;

  switch (state_) {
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

// Acts in any phase: a second call restarts the delay and replaces the spot, so the caller decides
// which crossings count.
void InGameState_Script::ballOverTouchLine(glm::vec3 crossing) {
  timeToChangeState_ = RESTART_DELAY;
  state_ = InGameState::THROW_IN;
  // Where the ball crossed is where the throw is taken from.
  positionSide_ = crossing;
}

void InGameState_Script::ballOverGoalLine(const GoalLine& line) {
  timeToChangeState_ = RESTART_DELAY;
  areaCorner_ = line.area;
  goal_kick_ = line.goalKickSpot;
  goalKeeper_ = line.keeper;
  cornerTrigger_ = line.volume;
  cornerSource_ = line.cornerSpot;
  state_ = InGameState::CORNER;
}

void InGameState_Script::goalScored(std::optional<Side> scorer) {
  // The phase must be tested before it is set below. A LOCAL goal at 1:0 gives 2:0; a repeat
  // during GOAL, or a goal without a scorer, leaves score and flags as they were but still
  // restarts the delay.
  if (scorer && state_ != InGameState::GOAL) {
    scoredbylocal_ = *scorer == Side::LOCAL;
    scoredbyvisiting_ = *scorer == Side::VISITING;
    if (*scorer == Side::LOCAL) {
      score_local_ += 1;
    } else {
      score_visiting_ += 1;
    }
  }
  timeToChangeState_ = RESTART_DELAY;
  state_ = InGameState::GOAL;
}

void InGameState_Script::kickOffTaken() { state_ = InGameState::PLAYING; }

void InGameState_Script::touchedBy(engine::GameObject& toucher) { lastTouched_ = &toucher; }

void InGameState_Script::handlePlaying() {
  const std::int32_t m = scorerTime != nullptr ? scorerTime->minutes : 0;
  if (m >= 45 && bFirstHalf_ == 0) bFirstHalf_ = 1;

  // At minute 45 the marker goes from 0 to 1, at 46 from 1 to 2. If the clock is first seen here
  // at 46, both steps happen in the same call, and the 2 keeps the half from being ended again.
  if (m >= 46 && bFirstHalf_ == 1) {
    if (sphere != nullptr && center != nullptr) sphere->transform().setPosition(center->position());
    for (const auto* team : {&players, &oponents}) {
      for (engine::GameObject* p : *team) {
        if (Player_Script* script = scriptOf(p)) p->transform().setPosition(script->resetPosition);
        if (engine::Animation* anim = animationOf(p)) anim->play(kRestClip);
      }
    }
    bFirstHalf_ = 2;
    // No goal is counted: marking the local side as last scorer gives the second kick-off to the
    // visitors, as the opposite flags give the first to the local team.
    scoredbylocal_ = true;
    scoredbyvisiting_ = false;
    state_ = InGameState::PREPARE_TO_KICK_OFF;
    if (MatchEventLog* log = MatchEvents::of(world())) log->half("half_time");
  }

  if (m >= 91 && bFirstHalf_ == 2) {
    // The result stays on screen: at time scale 0 this runs again every frame, so a menu hidden
    // by its resume button comes back. The store only needs writing when the score differs
    // from what is already there.
    if (!scoreStored_ || storedLocal_ != score_local_ || storedVisiting_ != score_visiting_) {
      if (engine::PreferenceStore* prefs = engine::preferences(world())) {
        prefs->setValues({{PreferenceKeys::SCORE_LOCAL, score_local_},
                          {PreferenceKeys::SCORE_VISIT, score_visiting_}});
      }
      // Needed beside the two stored numbers, which start at 0: without it a 0:0 result would look
      // already written.
      scoreStored_ = true;
      storedLocal_ = score_local_;
      storedVisiting_ = score_visiting_;
    }
    world().time().setTimeScale(0.0f);
    if (!fullTimeReported_) {
      fullTimeReported_ = true;
      if (MatchEventLog* log = MatchEvents::of(world())) log->half("full_time");
    }
    if (score_local_ == score_visiting_) {
      showResultMenu(drawMenu, "draw");
    } else if (score_local_ > score_visiting_) {
      showResultMenu(winMenu, "win");
    } else {
      showResultMenu(loseMenu, "lose");
    }
  }
}

// The result goes to the log even when there is no menu. The first ResultMenuScreen on the object
// is asked to show itself; a menu without one is simply activated.
void InGameState_Script::showResultMenu(engine::GameObject* menu, const char* kind) {
  if (MatchEventLog* log = MatchEvents::of(world()))
    log->result(kind, score_local_, score_visiting_);
  if (menu == nullptr) return;
  for (const auto& component : menu->components()) {
    if (auto* screen = dynamic_cast<ResultMenuScreen*>(component.get())) {
      screen->showPauseMenu("");
      return;
    }
  }
  menu->setActive(true);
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

// Looked up on first use and retried until found, then kept: the sphere must not be exchanged for
// another afterwards.
engine::Rigidbody* InGameState_Script::ballBody() {
  if (ballBody_ == nullptr && sphere != nullptr) {
    ballBody_ = sphere->gameObject().getComponent<engine::Rigidbody>();
  }
  return ballBody_;
}

// The kinematic flag set here is what lets releaseBall act later; on a ball that is still dynamic
// the kick is ignored.
void InGameState_Script::holdBallAt(glm::vec3 position) {
  if (engine::Rigidbody* body = ballBody()) body->setKinematic(true);
  if (sphere != nullptr) sphere->transform().setPosition(position);
}

void InGameState_Script::releaseBall(glm::vec3 force, engine::GameObject* kicker) {
  engine::Rigidbody* body = ballBody();
  // Tested before the touch is recorded, so a repeated call changes nothing, not even who touched
  // last.
  if (body == nullptr || !body->kinematic()) return;
  // The taker's kick is his touch: a restart he sends straight out goes to the other side.
  if (kicker != nullptr) lastTouched_ = kicker;
  // A kinematic body is not moved by forces, so the ball is made dynamic first; clearing its
  // motion before the push leaves the flight to the force alone.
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
    // From (30, 40) in x and z with the centre at 0, the length is 50 and the factor 2 / 50 =
    // 0.04, so the ball lands at (28.8, 38.4). A spot within 2 units stays put, which also avoids
    // dividing by zero.
    if (length > DROP_INSET) at += inward * (DROP_INSET / length);
    at.y = mid.y;
  }
  if (sphere != nullptr) {
    sphere->owner = nullptr;
    sphere->transform().setPosition(at);
  }
  // Freed here and not through releaseBall: there is no kick, so the last touch stays as it was.
  if (engine::Rigidbody* body = ballBody()) {
    body->setKinematic(false);
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
  }
  setAllPlayers(Player_State::MOVE_AUTOMATIC);
  candidateToThrowIn = nullptr;
  spdlog::warn("restart at ({:.2f}, {:.2f}) found no taker for {:.0f} s; ball dropped, play on",
               spot.x, spot.z, TAKER_SEARCH_LIMIT);
  state_ = InGameState::PLAYING;
}

// Puts a throw-in or corner taker on his spot: a visiting taker is unselectable for a second and
// faces his nearest free team mate (the centre spot when there is none), a local taker faces the
// centre spot; both are then turned by the stick.
void InGameState_Script::stageTaker(Player_Script& taker, glm::vec3 spot, bool visitorsTake,
                                    Player_State takerState) {
  engine::Transform& body = taker.transform();
  placeAtOwnHeight(body, spot);
  if (visitorsTake) {
    // Set before the search, which skips unselectable players: otherwise the taker, standing at
    // the ball, could be picked as his own nearest mate.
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
  // Added to the facing just set, so it has to come after it; a stick of 0.5 turns him by 5. The
  // sphere must be set.
  body.rotate(glm::vec3(0.0f, 1.0f, 0.0f), sphere->fHorizontal * 10.0f);
  taker.state = takerState;
}

void InGameState_Script::handleRestartDone() {
  if (Player_Script* player = taker()) player->state = Player_State::MOVE_AUTOMATIC;
  state_ = InGameState::PLAYING;
}

engine::GameObject* InGameState_Script::SearchPlayerNearBall(
    const std::vector<engine::GameObject*>& arrayPlayers) {
  if (sphere == nullptr) return nullptr;
  const engine::Transform& ball = sphere->transform();
  engine::GameObject* best = nullptr;
  // Also the search limit: a player at 1000 or more, in the ball's frame, is not found, and the
  // result is null when nobody qualifies.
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
