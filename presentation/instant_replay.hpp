#pragma once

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

  bool playing() const { return playing_; }
  bool slowMotion() const { return slow_; }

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
};
