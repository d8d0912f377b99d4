#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/main_thread_queue.hpp"

namespace platform {

/// Hands the ad network's answers to the main thread once their time has come on the game's
/// unscaled clock. Work due at the same time keeps the order it was scheduled in.
///
/// Without a worker (headless runs and tests) `advance` posts what is due itself, so a run is the
/// same every time. With a worker (a windowed game) `advance` only moves the clock on and the
/// worker thread posts, as a network's own thread would; the queue then runs it in a later frame.
class AdDelivery {
 public:
  AdDelivery(engine::MainThreadQueue& queue, bool worker);
  ~AdDelivery();
  AdDelivery(const AdDelivery&) = delete;
  AdDelivery& operator=(const AdDelivery&) = delete;

  /// Any thread: `work` is posted once the clock reaches `due` (unscaled seconds).
  void schedule(double due, std::function<void()> work);
  /// Main thread: the clock now reads `now`.
  void advance(double now);
  /// Work scheduled and not yet posted.
  int pending() const;
  bool threaded() const { return threaded_; }

 private:
  void run();
  // Takes the due work out of `pending_`; the lock is held.
  std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> takeDue();

  engine::MainThreadQueue& queue_;
  const bool threaded_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> pending_;
  std::uint64_t serial_ = 0;
  double clock_ = 0.0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace platform
