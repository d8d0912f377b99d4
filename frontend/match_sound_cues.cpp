/*
 * Turns changes in the match into sounds by comparing each frame with the one before. `onStart`
 * records the first state, half and ball speed, and `onLateUpdate` plays a cue for each difference
 * and then stores the new values. The music alone is driven by an event, the referee's
 * `onMatchStarted`, subscribed to in `onCreate`.
 */
#include "frontend/match_sound_cues.hpp"

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "frontend/sound_manager.hpp"
#include "match/in_game_state_script.hpp"
#include "match/sphere.hpp"

namespace {

bool kickOffPhase(InGameState s) {
  return s == InGameState::PREPARE_TO_KICK_OFF || s == InGameState::KICK_OFF;
}

}  // namespace

void MatchSoundCues::onCreate() {
  if (referee == nullptr) return;
  // At the referee's own start, so the music begins exactly after the crowd's sound.
  referee->onMatchStarted.add([this, alive = std::weak_ptr<bool>(alive_)] {
    // The callback may outlive this component, so it touches `this` only while the shared flag
    // exists and is true; `onDestroy` sets it false.
    const auto live = alive.lock();
    if (live && *live && SoundManager::Instance != nullptr && !music.empty())
      SoundManager::Instance->PlayMusic(music, true);
  });
}

void MatchSoundCues::onDestroy() { *alive_ = false; }

void MatchSoundCues::onStart() {
  if (referee != nullptr) {
    // Starting from the referee's present values keeps the first update from hearing them as
    // changes.
    lastState_ = referee->state;
    lastHalf_ = referee->bFirstHalf;
  }
  lastSpeed_ = ballSpeed();
  // Beginning with the quiet time already served lets the very first kick sound.
  sinceKick_ = kickQuietTime;
}

void MatchSoundCues::play(const std::string& id) const {
  if (SoundManager::Instance != nullptr && !id.empty()) SoundManager::Instance->PlaySFX(id);
}

float MatchSoundCues::ballSpeed() const {
  if (ball == nullptr) return 0.0f;
  const engine::Rigidbody* body = ball->gameObject().getComponent<engine::Rigidbody>();
  return body != nullptr ? glm::length(body->velocity()) : 0.0f;
}

bool MatchSoundCues::resultShown() const {
  for (const engine::GameObject* menu : resultMenus) {
    if (menu != nullptr && menu->activeInHierarchy()) return true;
  }
  return false;
}

void MatchSoundCues::onLateUpdate() {
  if (referee != nullptr) {
    const InGameState now = referee->state;
    if (now != lastState_) {
      // Only play that follows a kick-off phase is whistled; a return to `PLAYING` from another
      // state is silent.
      if (now == InGameState::PLAYING && kickOffPhase(lastState_)) play(kickOffWhistle);
      if (now == InGameState::GOAL) play(goalCheer);
      lastState_ = now;
    }
    if (referee->bFirstHalf != lastHalf_) {
      if (lastHalf_ == 0) play(halfTimeWhistle);
      lastHalf_ = referee->bFirstHalf;
    }
  }
  // The flag is not reset, so the whistle sounds once however often a result menu is reopened.
  if (!fullTimeSounded_ && resultShown()) {
    fullTimeSounded_ = true;
    play(fullTimeWhistle);
  }

  sinceKick_ += world().time().deltaTime();
  const float speed = ballSpeed();
  const bool loose = ball != nullptr && ball->owner == nullptr;
  // A kick is a jump in speed within one frame while nobody owns the ball: from 2 to 9 is a gain
  // of 7, compared with `kickSpeedGain`.
  if (loose && speed - lastSpeed_ >= kickSpeedGain && sinceKick_ >= kickQuietTime) {
    play(kickSound);
    sinceKick_ = 0.0f;
  }
  // Stored while the ball is owned too, so a release is measured against the previous frame and
  // not an old speed.
  lastSpeed_ = speed;
}
