#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "presentation/pose_ring_buffer.hpp"

class InGameState_Script;

/// The goal shown again at once: the last seconds before a goal (at most kLongest), from a
/// camera behind the goal that was scored in, while the referee's own pause between the goal and
/// the kick-off runs. The poses of the ball, the players and the keepers are kept after every
/// tick in a ring buffer (not by running the match again); the replay puts them back for the
/// picture only, in beforeDraw, and takes them out again in afterDraw, so no rule ever sees them
/// and the match clock, the referee and the trace's match lines are what they would have been.
///
/// It starts kWait seconds after the goal (the ball is seen in the net first) and ends at the end
/// of its footage, on any press (a key, a button, a touch or a click; the slow-motion keys S and
/// Down excepted: they switch 0.25x on and off), or when the referee stages the kick-off,
/// whichever comes first: the referee's pause is never lengthened. It runs in headless runs too
/// (it draws nothing there) and writes its `replay` trace lines; the built-in player's presses
/// count as a person's would.
class InstantReplay : public engine::EngineSystem {
 public:
  /// seconds of footage at most
  static constexpr double kLongest = 5.0;
  /// seconds of footage after the goal (the ball in the net)
  static constexpr double kAfterGoal = 0.5;
  /// seconds of the live picture after the goal before the replay starts
  static constexpr double kWait = 0.5;
  /// how fast the footage plays in slow motion
  static constexpr double kSlow = 0.25;
  /// ticks of poses kept
  static constexpr std::size_t kKeptTicks = 8 * engine::World::kTicksPerSecond;

  explicit InstantReplay(engine::World& world);
  /// Adds the replay to the world (once; a second call returns the first).
  static InstantReplay& install(engine::World& world);
  static InstantReplay* of(const engine::World& world);

  /// seconds of each highlight before and after its moment (a goal or a save)
  static constexpr double kClipBefore = 4.0;
  static constexpr double kClipAfter = 1.0;
  /// saves kept for the highlights at most (the first ones; goals are always kept)
  static constexpr std::size_t kMostSaves = 8;

  /// One moment of the match kept for the highlights: its footage and what it stood at.
  struct Clip {
    /// "goal" or "save"
    std::string event;
    std::int32_t minute = 0;
    std::int32_t scoreLocal = 0;
    std::int32_t scoreVisiting = 0;
    unsigned long from = 0;
    glm::vec3 goalSpot{0.0f};
    glm::vec3 cameraSpot{0.0f};
    /// the bodies' poses, one entry per tick from `from`
    std::vector<std::vector<BodyPose>> frames;
  };

  /// The instant replay is on the picture (or a highlight, see highlightsPlaying).
  bool playing() const { return playing_ || reel_ >= 0; }
  bool slowMotion() const { return slow_; }
  /// The match's goals and saves so far, in the order they came.
  const std::vector<Clip>& clips() const { return clips_; }

  /// Plays the clips one after another (each once, at full speed, whatever the time scale);
  /// a press goes to the next, Escape ends them. False when there is nothing to show.
  bool playHighlights();
  bool highlightsPlaying() const { return reel_ >= 0; }
  /// the clip on the picture, or null
  const Clip* currentHighlight() const;
  int highlightNumber() const { return reel_ + 1; }

  void afterUpdate(float dt) override;
  void beforeDraw() override;
  void afterDraw() override;
  void componentDestroyed(engine::Component& c) override;
  void sceneUnloaded() override;

 private:
  struct Saved {
    engine::Transform* transform;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  bool findMatch();
  void forgetMatch();
  void record(unsigned long tick);
  void start(unsigned long tick);
  void stop(const char* why);
  bool skipPressed() const;
  bool slowPressed() const;
  void traceLine(const std::string& kind, long long from, long long to, const char* why);
  void hold(engine::Transform& transform);
  /// Keeps the footage from `from` to `to` (ticks) as a clip of the highlights.
  void keep(const std::string& event, unsigned long from, unsigned long to, glm::vec3 goalSpot,
            glm::vec3 cameraSpot);
  void watchSaves(unsigned long tick);
  void runHighlights(float unscaledDt);
  void showHighlight(int index);
  void endHighlights(const char* why);
  void aimAt(glm::vec3 goalSpot, glm::vec3& cameraSpot) const;
  void putPoses(const std::vector<BodyPose>* a, const std::vector<BodyPose>* b, float t,
                glm::vec3 goalSpot, glm::vec3 cameraSpot);

  engine::World& world_;
  InGameState_Script* referee_ = nullptr;
  /// ball first, then the players, the opponents and the two keepers
  std::vector<engine::GameObject*> bodies_;
  PoseRingBuffer poses_{kKeptTicks};
  std::vector<BodyPose> scratch_;
  bool wasGoal_ = false;
  bool pending_ = false;
  bool playing_ = false;
  bool slow_ = false;
  unsigned long goalTick_ = 0;
  unsigned long from_ = 0;
  unsigned long to_ = 0;
  /// the tick of the footage shown, fractional between two kept ticks
  double playhead_ = 0.0;
  /// the goal scored in and the point its camera looks from
  glm::vec3 goalSpot_{0.0f};
  glm::vec3 cameraSpot_{0.0f};
  std::vector<Saved> saved_;

  std::vector<Clip> clips_;
  std::size_t saves_ = 0;
  /// a save waiting for its footage after the moment: the tick it was seen, and the goal
  struct PendingSave {
    unsigned long tick;
    glm::vec3 goalSpot;
  };
  std::vector<PendingSave> pendingSaves_;
  /// whether each keeper was already diving or holding the ball on the last tick
  bool keeperBusy_[2] = {false, false};
  /// the highlight on the picture (-1: none) and where in it
  int reel_ = -1;
  double reelHead_ = 0.0;
};
