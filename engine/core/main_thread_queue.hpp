#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

/// Work handed to the game's main thread from anywhere: a service's worker thread posts the
/// callback that delivers its answer, and the world runs every posted callback at the start of
/// the next tick (step 1, after input), in the order they were posted.
///
/// `post` may be called from any thread at any time, also from a callback that is running; what
/// a running callback posts waits for the next tick. A poster names where its answers come from
/// ("ads", "services"); unnamed posts are the main thread's own, or "other" from another thread.
///
/// Which tick an answer from another thread lands on depends on that thread's timing, so a saved
/// match notes, for each tick that ran a named callback, the sources of the callbacks it ran in
/// their order (setObserver), and its replay holds each tick to that plan (setPlan): the tick
/// waits for answers still to come and leaves later ones for later ticks.
class MainThreadQueue {
 public:
  /// How long a tick held to a plan waits for an answer it is owed.
  static constexpr std::chrono::seconds kPlanPatience{30};
  /// The source of unnamed posts from a thread other than the one that made the queue.
  static constexpr std::string_view kOtherThread = "other";

  /// The thread that makes the queue is the main thread.
  MainThreadQueue() : mainThread_(std::this_thread::get_id()) {}

  void post(std::function<void()> work, std::string_view source = {});
  /// Runs what was posted before this call, in order (under a plan, what the tick's plan says,
  /// in its order); main thread only. Returns how many ran.
  int drain();
  bool empty() const;

  /// Called after each drain with the sources of the callbacks it ran, in order ("" for the
  /// main thread's own); null for none.
  void setObserver(std::function<void(const std::vector<std::string>& ran)> observer) {
    observer_ = std::move(observer);
  }
  /// Asked at each drain for the sources to run, in order; a null answer runs every callback of
  /// the main thread's own and leaves every named one. A null plan runs everything there.
  void setPlan(std::function<const std::vector<std::string>*()> plan) { plan_ = std::move(plan); }
  /// True once a drain under a plan went without a callback it was owed: an answer that did
  /// not come within kPlanPatience, or one of the main thread's own that was not there.
  bool starved() const { return starved_; }

 private:
  struct Posted {
    std::string source;
    std::function<void()> work;
  };
  void takePlanned(std::unique_lock<std::mutex>& lock, const std::vector<std::string>* sources,
                   std::vector<Posted>& batch);

  std::thread::id mainThread_;
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<Posted> pending_;
  std::function<void(const std::vector<std::string>&)> observer_;
  std::function<const std::vector<std::string>*()> plan_;
  bool starved_ = false;
};

}  // namespace engine
