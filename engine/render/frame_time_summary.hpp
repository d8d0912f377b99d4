#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// What a run of frames took, as the render benchmark prints it. The median is the middle time
/// (the mean of the two middle ones for an even count); the 99th percentile is the nearest-rank
/// one: the smallest time that at least 99 % of the frames did not exceed.
struct FrameTimeSummary {
  size_t frames = 0;
  /// milliseconds
  double median = 0.0;
  /// milliseconds
  double percentile99 = 0.0;
  /// milliseconds
  double worst = 0.0;

  static FrameTimeSummary of(std::vector<double> milliseconds);
};

}  // namespace engine
