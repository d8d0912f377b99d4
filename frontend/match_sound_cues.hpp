#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "match/in_game_state.hpp"

namespace engine {
class GameObject;
}

class InGameState_Script;
class Sphere;

/// The match's music and sound effects, played through the sound manager: the
/// music as soon as the referee has started the match, then, from what it sees
/// of the match after every frame, the whistle when a kick-off is taken,
/// the long whistle at half time, the final whistle when a result menu first
/// shows, the crowd's cheer for a goal, and the kick whenever a loose ball
/// suddenly speeds up (a pass, a shot, a restart). It only watches; it changes
/// nothing in the match. Fields set with the scene.
class MatchSoundCues : public engine::Component {
 public:
  InGameState_Script* referee = nullptr;
  Sphere* ball = nullptr;
  /// the win, lose and draw menus
  std::vector<engine::GameObject*> resultMenus;

  /// the looping match music
  std::string music = "GameMusic";
  std::string kickOffWhistle = "whistle";
  std::string halfTimeWhistle = "whistle_long";
  std::string fullTimeWhistle = "whistle_final";
  std::string goalCheer = "goal";
  std::string kickSound = "kick";
  /// scene units per second the loose ball must gain in one frame to count as
  /// kicked
  float kickSpeedGain = 4.0f;
  /// seconds of scaled time during which a second kick is not sounded
  float kickQuietTime = 0.15f;

  template <class Type>
  static void bind(Type& type) {
    type.field("referee", &MatchSoundCues::referee)
        .field("ball", &MatchSoundCues::ball)
        .field("resultMenus", &MatchSoundCues::resultMenus)
        .field("music", &MatchSoundCues::music)
        .field("kickOffWhistle", &MatchSoundCues::kickOffWhistle)
        .field("halfTimeWhistle", &MatchSoundCues::halfTimeWhistle)
        .field("fullTimeWhistle", &MatchSoundCues::fullTimeWhistle)
        .field("goalCheer", &MatchSoundCues::goalCheer)
        .field("kickSound", &MatchSoundCues::kickSound)
        .field("kickSpeedGain", &MatchSoundCues::kickSpeedGain)
        .field("kickQuietTime", &MatchSoundCues::kickQuietTime);
  }

 protected:
  void onCreate() override;
  void onDestroy() override;
  void onStart() override;
  void onLateUpdate() override;

 private:
  void play(const std::string& id) const;
  float ballSpeed() const;
  bool resultShown() const;

  InGameState lastState_ = InGameState::PREPARE_TO_KICK_OFF;
  int lastHalf_ = 0;
  float lastSpeed_ = 0.0f;
  float sinceKick_ = 0.0f;
  bool fullTimeSounded_ = false;
  /// false once this component is gone, so the referee's start no longer reaches it
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
