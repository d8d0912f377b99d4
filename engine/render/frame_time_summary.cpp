/*
 * Sorts its own copy of the frame times and reads the statistics by position; no frames gives
 * zeros.
 */
#include "engine/render/frame_time_summary.hpp"

#include <algorithm>

namespace engine {

FrameTimeSummary FrameTimeSummary::of(std::vector<double> ms) {
  FrameTimeSummary s;
  s.frames = ms.size();
  if (ms.empty()) return s;
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  s.median = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
  // For 150 frames, 14949 / 100 gives rank 149.
  const size_t rank = (99 * n + 99) / 100;  // ceil(0.99 n) without rounding trouble
  s.percentile99 = ms[std::clamp<size_t>(rank, 1, n) - 1];
  s.worst = ms.back();
  return s;
}

}  // namespace engine
