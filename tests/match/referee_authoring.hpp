#pragma once

#include "match/in_game_state_script.hpp"

/// Writes the referee's own fields as a scene file authors them, so that a test can stage a
/// situation (a phase, a score, a last toucher) without playing up to it. Only tests use this:
/// in the game the scene sets these fields by name and the referee alone changes them.
struct RefereeAuthoring {
  explicit RefereeAuthoring(InGameState_Script& referee)
      : scoredbylocal(referee.scoredbylocal_),
        scoredbyvisiting(referee.scoredbyvisiting_),
        state(referee.state_),
        lastTouched(referee.lastTouched_),
        timeToChangeState(referee.timeToChangeState_),
        positionSide(referee.positionSide_),
        cornerSource(referee.cornerSource_),
        areaCorner(referee.areaCorner_),
        goal_kick(referee.goal_kick_),
        goalKeeper(referee.goalKeeper_),
        cornerTrigger(referee.cornerTrigger_),
        score_local(referee.score_local_),
        score_visiting(referee.score_visiting_),
        bFirstHalf(referee.bFirstHalf_) {}

  bool& scoredbylocal;
  bool& scoredbyvisiting;
  InGameState& state;
  engine::GameObject*& lastTouched;
  float& timeToChangeState;
  glm::vec3& positionSide;
  engine::Transform*& cornerSource;
  engine::GameObject*& areaCorner;
  engine::Transform*& goal_kick;
  engine::GameObject*& goalKeeper;
  engine::GameObject*& cornerTrigger;
  std::int32_t& score_local;
  std::int32_t& score_visiting;
  std::int32_t& bFirstHalf;
};

/// The referee's own fields of `referee`, writable for a test's set-up.
inline RefereeAuthoring authored(InGameState_Script& referee) { return RefereeAuthoring(referee); }
