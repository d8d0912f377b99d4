#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "match/in_game_state.hpp"
#include "match/match_events.hpp"

class InGameState_Script;
class Sphere;

/// What a match added up to, for the closing line, the summary line and the whole-match tests.
/// Index 0 of every pair is the local side ("PlayerTeam1", "GoalKeeper"), 1 the visiting side.
struct MatchFigures {
  using Pair = std::array<int, 2>;

  std::array<std::int32_t, 2> score{0, 0};
  /// frames the trace has seen since the match scene started
  long frames = 0;
  /// scaled seconds each side carried the ball
  std::array<double, 2> possessionSeconds{0.0, 0.0};
  Pair passes{0, 0};
  Pair shots{0, 0};
  Pair catches{0, 0};
  Pair dives{0, 0};
  Pair kickOffs{0, 0};
  Pair throwIns{0, 0};
  Pair corners{0, 0};
  Pair goalKicks{0, 0};
  /// changes of the ball's owner from one side to the other (a loose ball in between counts)
  int possessionChanges = 0;
  bool halfTime = false;
  bool fullTime = false;
  /// "win", "lose" or "draw" once full time has shown a menu; empty before
  std::string result;
  /// frame at which the result was first shown; -1 before
  long resultFrame = -1;
  /// scaled seconds: the longest stretch the referee spent outside PLAYING, and where it began
  double longestStop = 0.0;
  InGameState longestStopFrom = InGameState::PLAYING;
  /// the clock when the trace last looked
  std::int32_t minute = 0;
  std::int32_t second = 0;

  /// Share of the carried time per side, 0..1 (both 0 while nobody has carried the ball).
  std::array<double, 2> possessionShare() const;
};

/// The match's event log: one JSON object per line, each with "frame", "time" (scaled seconds
/// since the scene started), "minute", "second" (the clock) and "ev".
///
/// The referee's state, the ball's owner, the steered player and the score are watched at the
/// start of every frame, after every physics step and after the per-frame callbacks, so a change
/// made by a pitch volume or a player shows up in the step or frame that made it; the match
/// components report the rest (takers, passes, shots, catches, dives, volumes crossed, halves, the
/// result). Numbers have a fixed number of decimals, so one seed gives the same file byte for byte.
/// Every match gets its own figures and its own "summary" line: when a match scene goes (a
/// replay, the main menu) its summary is written and the next match starts from nothing; `finish`
/// writes the one of the match still running (or, when the run saw none, the empty one). Install
/// it after the physics world, so that its per-step look comes after the step's callbacks.
class MatchTrace : public MatchEventLog {
 public:
  /// `out` may be null: the figures are still kept.
  explicit MatchTrace(engine::World& world, std::unique_ptr<std::ostream> out = nullptr);
  ~MatchTrace() override;

  /// Adds the trace to the world (once; a second call returns the first).
  static MatchTrace& install(engine::World& world, std::unique_ptr<std::ostream> out = nullptr);
  static MatchTrace* of(const engine::World& world);

  void trigger(const std::string& kind, const engine::GameObject& object, glm::vec3 pos) override;
  void taker(const std::string& restart, const engine::GameObject& player) override;
  void pass(const engine::GameObject& passer, const engine::GameObject* receiver) override;
  void shot(const engine::GameObject& shooter) override;
  void keeperCatch(const engine::GameObject& keeper) override;
  void keeperDive(const engine::GameObject& keeper, const std::string& side, bool low) override;
  void half(const std::string& which) override;
  void result(const std::string& menu, int local, int visiting) override;

  void beginFrame() override;
  void physicsStep(float dt) override;
  void afterUpdate(float dt) override;
  void componentDestroyed(engine::Component& c) override;
  void sceneUnloaded() override;

  /// A value of an outside line: text, a whole number or a number with three decimals.
  using Value = std::variant<std::string, long long, double>;
  /// A line of something outside the match (the ads: "ad"), with its keys in the given order.
  void line(const char* ev, const std::vector<std::pair<std::string, Value>>& fields);

  /// Writes the running match's "summary" line, unless the match that ended last has written
  /// its own and none runs, and flushes the file. Once; later calls do nothing.
  void finish();
  /// The running match's figures, or the last match's once it has gone and until the next starts.
  const MatchFigures& figures() const;
  /// True once the trace has found a referee in the scene.
  bool matchRunning() const { return referee_ != nullptr; }
  /// Of the last match played: "FT 2-1 win" when its result was shown, else "stopped at 37:12
  /// 1-0".
  std::string closingLine() const;
  /// seconds of scaled time between two "pos" lines (ball, keepers, steered player, every field
  /// player with his side), counted
  /// from the match scene's start; 0, the default, writes none.
  void setPositionInterval(double seconds) { positionInterval_ = seconds; }

 private:
  struct Line;

  void observe();
  void writePositions();
  void writeSummary(const MatchFigures& f);
  bool findMatch();
  void forgetMatch();
  Line begin(const char* ev);
  void emit(const Line& line);
  static int sideOf(const engine::GameObject* object);

  engine::World& world_;
  std::unique_ptr<std::ostream> out_;
  InGameState_Script* referee_ = nullptr;
  Sphere* ball_ = nullptr;
  MatchFigures figures_;
  /// The figures of the match that ended last, while no match runs.
  MatchFigures lastMatch_;
  bool haveLastMatch_ = false;
  bool seenState_ = false;
  InGameState lastState_ = InGameState::PLAYING;
  const engine::GameObject* lastOwner_ = nullptr;
  const engine::GameObject* lastControl_ = nullptr;
  int lastOwnerSide_ = -1;
  std::array<std::int32_t, 2> lastScore_{0, 0};
  double stopStartedAt_ = 0.0;
  InGameState stopFrom_ = InGameState::PLAYING;
  bool stopped_ = false;
  bool finished_ = false;
  double positionInterval_ = 0.0;
  /// the number of the next "pos" line; line k falls due at k intervals after the scene start
  long nextPosition_ = 0;
};
