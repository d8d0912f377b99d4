/*
 * Holds callbacks in a map ordered by due time and then by serial number, and posts them to the
 * main-thread queue once the clock reaches them. One mutex guards the map, the clock and the stop
 * flag, and it is released before posting, so `schedule` need not wait for that. Work still
 * pending at destruction is dropped.
 */
#include "platform/ad_delivery.hpp"

namespace platform {

AdDelivery::AdDelivery(engine::MainThreadQueue& queue, bool worker)
    : queue_(queue), threaded_(worker) {
  if (worker) worker_ = std::thread([this] { run(); });
}

AdDelivery::~AdDelivery() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void AdDelivery::schedule(double due, std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    pending_.emplace(std::make_pair(due, serial_++), std::move(work));
  }
  wake_.notify_all();
}

std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> AdDelivery::takeDue() {
  std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> due;
  while (!pending_.empty() && pending_.begin()->first.first <= clock_) {
    due.insert(pending_.extract(pending_.begin()));
  }
  return due;
}

void AdDelivery::advance(double now) {
  std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    // The clock never runs backwards: after 5.0, a call with 4.0 leaves it at 5.0.
    if (now > clock_) clock_ = now;
    if (!threaded()) due = takeDue();
  }
  if (threaded()) {
    wake_.notify_all();
    return;
  }
  for (auto& [when, work] : due) queue_.post(std::move(work), "ads");
}

int AdDelivery::pending() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(pending_.size());
}

void AdDelivery::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // A spurious wake-up, or one for work not yet due, goes back to sleep.
    wake_.wait(lock, [this] {
      return stopping_ || (!pending_.empty() && pending_.begin()->first.first <= clock_);
    });
    if (stopping_) break;
    auto due = takeDue();
    lock.unlock();
    for (auto& [when, work] : due) queue_.post(std::move(work), "ads");
    lock.lock();
  }
}

}  // namespace platform
