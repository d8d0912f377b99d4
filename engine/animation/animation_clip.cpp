/*
 * Holds the timing and bone tracks of one clip. The constructor checks the length and sorts the
 * tracks once; trackIndex depends on that order, and sampleTime turns a running play time into a
 * curve time.
 */
#include "engine/animation/animation_clip.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, bool loop,
                             std::vector<BoneTrack> tracks)
    : name_(std::move(name)), length_(length), loop_(loop), tracks_(std::move(tracks)) {
  // The negated test also refuses NaN, which compares false with zero.
  if (!(length_ > 0.0f) || !std::isfinite(length_)) {
    throw std::invalid_argument("clip '" + name_ +
                                "': length must be a positive number of seconds");
  }
  // Sorting serves the binary search in trackIndex and puts equal bone names side by side for the
  // duplicate check.
  std::sort(tracks_.begin(), tracks_.end(),
            [](const BoneTrack& a, const BoneTrack& b) { return a.bone < b.bone; });
  for (size_t i = 1; i < tracks_.size(); ++i) {
    if (tracks_[i].bone == tracks_[i - 1].bone) {
      throw std::invalid_argument("clip '" + name_ + "': bone '" + tracks_[i].bone +
                                  "' has two tracks");
    }
  }
}

int AnimationClip::trackIndex(std::string_view bone) const {
  auto it = std::lower_bound(tracks_.begin(), tracks_.end(), bone,
                             [](const BoneTrack& t, std::string_view b) { return t.bone < b; });
  return it != tracks_.end() && it->bone == bone ? static_cast<int>(it - tracks_.begin()) : -1;
}

float AnimationClip::sampleTime(float time) const {
  if (!loop_) return std::clamp(time, 0.0f, length_);
  // fmod keeps the sign of time: with length 2, time 5 gives 1, and time -0.5 gives -0.5, then
  // 1.5.
  const float t = std::fmod(time, length_);
  return t < 0.0f ? t + length_ : t;
}

}  // namespace engine
