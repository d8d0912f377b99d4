#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_curve.hpp"

namespace engine {

/// The curves that move one bone; an empty curve leaves that part of the bone's transform alone.
struct BoneTrack {
  std::string bone;
  Vec3Curve translation;
  QuatCurve rotation;
  Vec3Curve scale;
};

/// One named clip: its length, whether it loops, and the bone tracks it plays. Immutable once
/// built; shared by every object that plays the clip set it belongs to.
class AnimationClip {
 public:
  /// Throws std::invalid_argument for a length that is not positive or a bone with two tracks.
  AnimationClip(std::string name, float length, bool loop, std::vector<BoneTrack> tracks = {});

  const std::string& name() const { return name_; }
  /// seconds
  float length() const { return length_; }
  bool loop() const { return loop_; }
  /// Sorted by bone name.
  const std::vector<BoneTrack>& tracks() const { return tracks_; }
  /// Index into tracks(), -1 when the clip does not move that bone.
  int trackIndex(std::string_view bone) const;

  /// The curve time that a playing time shows: wrapped for a looping clip, held at the ends
  /// for a once clip.
  float sampleTime(float time) const;

 private:
  std::string name_;
  float length_;
  bool loop_;
  std::vector<BoneTrack> tracks_;
};

}  // namespace engine
