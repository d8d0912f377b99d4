#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Work handed to the game's main thread from anywhere: a service's worker thread posts the
/// callback that delivers its answer, and the world runs every posted callback at the start of
/// the next frame (step 1, after input), in the order they were posted.
///
/// `post` may be called from any thread at any time, also from a callback that is running; what
/// a running callback posts waits for the next frame.
class MainThreadQueue {
 public:
  void post(std::function<void()> work);
  /// Runs what was posted before this call, in order; main thread only. Returns how many ran.
  int drain();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
