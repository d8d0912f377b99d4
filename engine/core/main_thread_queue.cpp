/*
 * Collects callbacks under a lock and runs them in batches outside it.
 */
#include "engine/core/main_thread_queue.hpp"

#include <utility>

namespace engine {

void MainThreadQueue::post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
}

int MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Running the batch after the lock is released lets a callback post again without deadlock;
    // its work lands in the emptied list.
    batch.swap(pending_);
  }
  for (auto& work : batch) work();
  return static_cast<int>(batch.size());
}

bool MainThreadQueue::empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
