#pragma once

namespace engine {

/// The world's clocks. Written only by the world's frame loop (and the time scale by game code).
///
/// During a physics step `deltaTime()` reads the fixed step, as the per-step callbacks expect.
class Time {
 public:
  /// seconds, scaled by the time scale
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  /// seconds, as the frame really took (capped)
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// scaled seconds since the world started
  double time() const { return time_; }
  /// unscaled seconds since the world started
  double unscaledTime() const { return unscaledTime_; }
  /// scaled seconds since the current scene was loaded
  double timeSinceSceneLoad() const { return time_ - sceneStart_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
  /// seconds per physics step
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float s) { fixedDeltaTime_ = s; }
  unsigned long frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  /// The longest unscaled frame time that a frame may account for; longer stalls are cut.
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;
  /// At most this many physics steps run in one frame; the rest of the accumulator is dropped.
  static constexpr int kMaxStepsPerFrame = 5;

 private:
  friend class World;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double sceneStart_ = 0.0;
  float timeScale_ = 1.0f;
  float fixedDeltaTime_ = 0.02f;
  float accumulator_ = 0.0f;
  unsigned long frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
