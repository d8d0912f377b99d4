#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/component.hpp"
#include "match/in_game_state.hpp"
#include "match/player_state.hpp"

namespace engine {
class GameObject;
class Transform;
class Material;
class Image;
class AudioSource;
class Animation;
class Rigidbody;
}  // namespace engine

class Player_Script;
class GoalKeeper_Script;
class Sphere;
class MatchClock;

/// The goal line the ball went over, as its volume knows it: what a corner or a goal kick there
/// is taken from.
struct GoalLine {
  /// the goal line's volume; tagged "Corner_Oponent" at the visitors' end
  engine::GameObject* volume = nullptr;
  /// the corner spot nearer to where the ball went out
  engine::Transform* cornerSpot = nullptr;
  /// the penalty area in front of the line (carries a box volume)
  engine::GameObject* area = nullptr;
  /// goal-kick spot; its rotation is the kicking goalkeeper's facing
  engine::Transform* goalKickSpot = nullptr;
  /// the goalkeeper who defends this end
  engine::GameObject* keeper = nullptr;
};

/// The referee of one match; sits on the main camera object ("MainCamera").
///
/// Owns the match phase `state`, the score, the halves and the end of the match, and stages
/// every restart (kick-off, throw-in, corner, goal kick). It alone writes its fields once the
/// scene has set them up: the pitch volumes, the players and the goalkeepers tell it what
/// happened through the calls below, and everything else only reads (docs/match.md).
class InGameState_Script : public engine::Component {
  // The referee's own fields: the scene authors them by name (bind below), and once it has,
  // only the referee writes them. Declared first, so that the read-only views below refer to
  // members already constructed. RefereeAuthoring (tests/match/referee_authoring.hpp) writes
  // them only to stage a test's situation, as a scene file would.
  friend struct RefereeAuthoring;
  bool scoredbylocal_ = false;
  /// true at the start, so the local team kicks the match off
  bool scoredbyvisiting_ = true;
  InGameState state_ = InGameState::PREPARE_TO_KICK_OFF;
  engine::GameObject* lastTouched_ = nullptr;
  /// seconds; while not below 0 the per-frame step does nothing
  float timeToChangeState_ = 0.0f;
  glm::vec3 positionSide_{0.0f};
  engine::Transform* cornerSource_ = nullptr;
  engine::GameObject* areaCorner_ = nullptr;
  engine::Transform* goal_kick_ = nullptr;
  engine::GameObject* goalKeeper_ = nullptr;
  engine::GameObject* cornerTrigger_ = nullptr;
  std::int32_t score_local_ = 0;
  std::int32_t score_visiting_ = 0;
  /// 0 first half, 1 minute 45 reached, 2 second half
  std::int32_t bFirstHalf_ = 0;

 public:
  /// Read-only views of the referee's own fields, for everyone else: the ball, the players,
  /// the volumes, the clock, the camera, the HUD, the sound cues and the trace read them by
  /// these names; what happened reaches the referee through the calls below.
  const bool& scoredbylocal = scoredbylocal_;
  const bool& scoredbyvisiting = scoredbyvisiting_;
  const InGameState& state = state_;
  engine::GameObject* const& lastTouched = lastTouched_;
  const float& timeToChangeState = timeToChangeState_;
  const glm::vec3& positionSide = positionSide_;
  engine::Transform* const& cornerSource = cornerSource_;
  engine::GameObject* const& areaCorner = areaCorner_;
  engine::Transform* const& goal_kick = goal_kick_;
  engine::GameObject* const& goalKeeper = goalKeeper_;
  engine::GameObject* const& cornerTrigger = cornerTrigger_;
  const std::int32_t& score_local = score_local_;
  const std::int32_t& score_visiting = score_visiting_;
  const std::int32_t& bFirstHalf = bFirstHalf_;

  Player_Script* passer = nullptr;
  Player_Script* passed = nullptr;
  Player_Script* passer_oponent = nullptr;
  Player_Script* passed_oponent = nullptr;
  std::vector<engine::GameObject*> players;
  std::vector<engine::GameObject*> oponents;
  engine::GameObject* keeper = nullptr;
  engine::GameObject* keeper_oponent = nullptr;
  Sphere* sphere = nullptr;
  engine::Transform* center = nullptr;
  glm::vec3 target_throw_in{0.0f};
  engine::GameObject* whoLastTouched = nullptr;
  engine::GameObject* candidateToThrowIn = nullptr;
  /// seconds the visiting taker waits
  float timeToSaqueOponent = 3.0f;
  /// seconds of frozen players after a goal before the kick-off
  float timeToKickOff = 4.0f;
  MatchClock* scorerTime = nullptr;
  engine::Material* localMaterial = nullptr;
  engine::Material* visitMaterial = nullptr;
  engine::Image* flagPlayer = nullptr;
  engine::Image* flagOpponent = nullptr;
  engine::GameObject* drawMenu = nullptr;
  engine::GameObject* loseMenu = nullptr;
  engine::GameObject* winMenu = nullptr;
  engine::AudioSource* audio = nullptr;
  /// Called once, at the end of the referee's start, when the kits, the flags and the crowd's
  /// own sound are set up: the front end's sound cues start the match music here.
  engine::Action<> onMatchStarted;

  /// seconds the referee waits after the ball has gone out or into a goal before it stages
  /// the restart (the pitch volumes set `timeToChangeState` to it)
  static constexpr float RESTART_DELAY = 2.0f;
  /// seconds of failed taker searches after which a restart gives up: the ball is dropped just
  /// inside the pitch at the restart spot and open play resumes
  static constexpr float TAKER_SEARCH_LIMIT = 5.0f;
  /// scene units from the restart spot toward the centre spot where a dropped ball is put, so
  /// that it does not lie on the line it crossed
  static constexpr float DROP_INSET = 2.0f;
  /// seconds; the frame the restart aim was tuned at (60 frames a second)
  static constexpr float AIM_FRAME = 1.0f / 60.0f;

  /// The ball went over a touch line at `crossing`: a throw-in from there, staged after
  /// RESTART_DELAY.
  void ballOverTouchLine(glm::vec3 crossing);
  /// The ball went over `line` outside the goal: a corner or a goal kick, whichever the last
  /// touch gives, staged after RESTART_DELAY.
  void ballOverGoalLine(const GoalLine& line);
  /// The ball went into a goal; `scorer` is the side it counts for, none when the goal's
  /// keeper is unknown. A ball that bounces out of the net and back in before the referee has
  /// handled the goal is the same goal and is not counted again. The kick-off follows after
  /// RESTART_DELAY and timeToKickOff.
  void goalScored(std::optional<Side> scorer);
  /// The kicking-off player has played the ball: open play.
  void kickOffTaken();
  /// `toucher` (a player or a goalkeeper) touched the ball; the side that did not touch it last
  /// takes the next restart.
  void touchedBy(engine::GameObject& toucher);

  /// Reads the stored team choices, hides the win and lose menus, starts or stops the own sound
  /// source, resets the time scale, applies kits and flags.
  void initialize();
  /// The selectable player of `arrayPlayers` nearest to the ball (in the ball's frame), or null.
  engine::GameObject* SearchPlayerNearBall(const std::vector<engine::GameObject*>& arrayPlayers);
  /// Scatters the players of `arrayPlayers` whose role is `type` over the box of `areaCorner`.
  void PutPlayersInCornerArea(const std::vector<engine::GameObject*>& arrayPlayers,
                              TypePlayer type);

  template <class Type>
  static void bind(Type& type) {
    type.field("passer", &InGameState_Script::passer)
        .field("passed", &InGameState_Script::passed)
        .field("passer_oponent", &InGameState_Script::passer_oponent)
        .field("passed_oponent", &InGameState_Script::passed_oponent)
        .field("scoredbylocal", &InGameState_Script::scoredbylocal_)
        .field("scoredbyvisiting", &InGameState_Script::scoredbyvisiting_)
        .field("state", &InGameState_Script::state_)
        .field("players", &InGameState_Script::players)
        .field("oponents", &InGameState_Script::oponents)
        .field("keeper", &InGameState_Script::keeper)
        .field("keeper_oponent", &InGameState_Script::keeper_oponent)
        .field("lastTouched", &InGameState_Script::lastTouched_)
        .field("timeToChangeState", &InGameState_Script::timeToChangeState_)
        .field("positionSide", &InGameState_Script::positionSide_)
        .field("sphere", &InGameState_Script::sphere)
        .field("center", &InGameState_Script::center)
        .field("target_throw_in", &InGameState_Script::target_throw_in)
        .field("whoLastTouched", &InGameState_Script::whoLastTouched)
        .field("candidateToThrowIn", &InGameState_Script::candidateToThrowIn)
        .field("timeToSaqueOponent", &InGameState_Script::timeToSaqueOponent)
        .field("cornerSource", &InGameState_Script::cornerSource_)
        .field("areaCorner", &InGameState_Script::areaCorner_)
        .field("goal_kick", &InGameState_Script::goal_kick_)
        .field("goalKeeper", &InGameState_Script::goalKeeper_)
        .field("cornerTrigger", &InGameState_Script::cornerTrigger_)
        .field("timeToKickOff", &InGameState_Script::timeToKickOff)
        .field("score_local", &InGameState_Script::score_local_)
        .field("score_visiting", &InGameState_Script::score_visiting_)
        .field("scorerTime", &InGameState_Script::scorerTime)
        .field("bFirstHalf", &InGameState_Script::bFirstHalf_)
        .field("localMaterial", &InGameState_Script::localMaterial)
        .field("visitMaterial", &InGameState_Script::visitMaterial)
        .field("flagPlayer", &InGameState_Script::flagPlayer)
        .field("flagOpponent", &InGameState_Script::flagOpponent)
        .field("drawMenu", &InGameState_Script::drawMenu)
        .field("loseMenu", &InGameState_Script::loseMenu)
        .field("winMenu", &InGameState_Script::winMenu)
        .field("audio", &InGameState_Script::audio)
        .method("initialize", &InGameState_Script::initialize);
  }

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  void handlePlaying();
  void handlePrepareToKickOff();
  void handleGoal();
  void stageTaker(Player_Script& taker, glm::vec3 spot, bool visitorsTake, Player_State takerState);
  void handleThrowIn();
  void handleThrowInChasing();
  void handleThrowInDoing();
  void handleRestartDone();
  void handleCorner();
  void handleCornerChasing();
  void handleCornerDoing();
  void handleCornerDoing2();
  void handleGoalKick();
  void handleGoalKickRunning();
  void handleGoalKickKicking();
  void showResultMenu(engine::GameObject* menu, const char* kind);

  bool visitorsThrowIn() const;
  bool localSideTouchedLast() const;
  void setAllPlayers(Player_State s);
  Player_Script* taker() const;
  engine::Animation* animationOf(engine::GameObject* object) const;
  engine::Rigidbody* ballBody();
  void holdBallAt(glm::vec3 position);
  /// Makes the ball dynamic and still, then adds `force` for one physics step, and records the
  /// kick as `kicker`'s touch; does nothing if the ball is already free, so a restart's kick
  /// happens once.
  void releaseBall(glm::vec3 force, engine::GameObject* kicker);
  /// Sends home a keeper who still holds the ball when the referee takes it for a restart, so
  /// that no keeper keeps a ball the referee has freed.
  void keepersLetGo();
  glm::vec3 handPosition(const Player_Script& player) const;
  /// Counts a frame in which a restart could not be staged; after TAKER_SEARCH_LIMIT seconds
  /// the ball is dropped at `spot` and play goes on.
  void restartNotStaged(glm::vec3 spot);
  void dropBall(glm::vec3 spot);
  float frameTime() const;
  /// scene units the stick moves a restart's aim point this frame: a tenth of `fHorizontal` per
  /// AIM_FRAME, so six times the stick per second at any frame rate
  float aimStep() const;

  engine::Rigidbody* ballBody_ = nullptr;
  float notStagedFor_ = 0.0f;
  InGameState lastHandled_ = InGameState::PREPARE_TO_KICK_OFF;
  bool fullTimeReported_ = false;
  bool scoreStored_ = false;
  std::int32_t storedLocal_ = 0;
  std::int32_t storedVisiting_ = 0;
};
