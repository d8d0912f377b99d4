#pragma once

#include <string>

#include "engine/animation/animation_clip.hpp"

namespace engine {

/// Playback of one clip on one animated object: its time and speed. Owned by the Animation
/// component; game code reads and writes it through Animation::state. The speed is kept across
/// plays, so it is set once at start-up; the time restarts at 0 on every play.
class AnimationState {
 public:
  explicit AnimationState(const AnimationClip& clip) : clip_(&clip) {}

  const std::string& name() const { return clip_->name(); }
  const AnimationClip& clip() const { return *clip_; }
  /// seconds since the clip started; 0 while it is not playing
  float time() const { return time_; }
  /// Moves the clip there; the bones show it at the next posing.
  void setTime(float seconds) { time_ = seconds; }
  /// 1 plays at the authored rate, 0 holds the clip where it is
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }
  /// seconds
  float length() const { return clip_->length(); }
  bool loop() const { return clip_->loop(); }
  /// time / length: 0 at the start, 1 at the end; a looping clip keeps counting past 1.
  float normalizedTime() const { return time_ / clip_->length(); }
  void setNormalizedTime(float t) { time_ = t * clip_->length(); }

 private:
  const AnimationClip* clip_;
  float time_ = 0.0f;
  float speed_ = 1.0f;
};

}  // namespace engine
