/*
 * Posters append under the mutex, and drain moves a batch out under it but runs the batch
 * unlocked, so a callback may post again without deadlock and its work waits for the next drain.
 * Without a plan the batch is the whole queue; with one, takePlanned picks it by source.
 */
#include "engine/core/main_thread_queue.hpp"

#include <algorithm>
#include <utility>

namespace engine {

void MainThreadQueue::post(std::function<void()> work, std::string_view source) {
  if (!work) return;
  std::string from(source);
  if (from.empty() && std::this_thread::get_id() != mainThread_) from = kOtherThread;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(Posted{std::move(from), std::move(work)});
  }
  posted_.notify_all();
}

void MainThreadQueue::takePlanned(std::unique_lock<std::mutex>& lock,
                                  const std::vector<std::string>* sources,
                                  std::vector<Posted>& batch) {
  const auto take = [&](auto it) {
    batch.push_back(std::move(*it));
    pending_.erase(it);
  };
  if (sources == nullptr) {
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->source.empty()) {
        batch.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    return;
  }
  // Each entry takes the oldest match: with "ads", "", "ads" pending, a plan of "ads", "ads" takes
  // the first and third and leaves the unnamed one.
  for (const std::string& source : *sources) {
    const auto find = [&] {
      return std::find_if(pending_.begin(), pending_.end(),
                          [&](const Posted& p) { return p.source == source; });
    };
    // The wait releases the lock and a post may reallocate the vector, so the search is repeated
    // afterwards.
    auto it = find();
    // The main thread's own callbacks are all there already: one missing means the replay has
    // gone another way. An answer from elsewhere may still be on its way.
    if (it == pending_.end() && !source.empty() &&
        posted_.wait_for(lock, kPlanPatience, [&] { return find() != pending_.end(); }))
      it = find();
    // Callbacks taken before the gap stay in the batch and still run.
    if (it == pending_.end()) {
      starved_ = true;
      return;
    }
    take(it);
  }
}

int MainThreadQueue::drain() {
  std::vector<Posted> batch;
  {
    std::unique_lock lock(mutex_);
    if (!plan_) {
      batch.swap(pending_);
    } else {
      takePlanned(lock, plan_(), batch);
    }
  }
  for (auto& p : batch) p.work();
  if (observer_) {
    std::vector<std::string> sources;
    sources.reserve(batch.size());
    // Moving the names out leaves the batch's size, the return value, unchanged.
    for (auto& p : batch) sources.push_back(std::move(p.source));
    observer_(sources);
  }
  return static_cast<int>(batch.size());
}

bool MainThreadQueue::empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
