/*
 * Stores each tick in the slot given by the tick modulo the buffer's length, so a push overwrites
 * an old lap and moves nothing.
 */
#include "presentation/pose_ring_buffer.hpp"

#include <algorithm>

PoseRingBuffer::PoseRingBuffer(std::size_t capacityTicks)
    : slots_(std::max<std::size_t>(1, capacityTicks)) {}

void PoseRingBuffer::push(unsigned long tick, std::span<const BodyPose> poses) {
  // A repeated or earlier tick is dropped, so a restarted tick count needs clear() first.
  if (count_ > 0 && tick <= newest_) return;
  Slot& slot = slots_[tick % slots_.size()];
  slot.tick = tick;
  slot.used = true;
  slot.poses.assign(poses.begin(), poses.end());
  // The span from the oldest kept tick to this one, capped at the buffer's length.
  count_ = count_ == 0 ? 1
                       : static_cast<std::size_t>(
                             std::min<unsigned long>(slots_.size(), count_ + (tick - newest_)));
  newest_ = tick;
}

const std::vector<BodyPose>* PoseRingBuffer::at(unsigned long tick) const {
  if (count_ == 0 || tick > newest_ || tick < oldest()) return nullptr;
  const Slot& slot = slots_[tick % slots_.size()];
  // Old laps survive in a gap: with 4 slots and pushes 1 to 4, then 7, tick 5 is in range but its
  // slot still holds tick 1.
  return slot.used && slot.tick == tick ? &slot.poses : nullptr;
}

void PoseRingBuffer::clear() {
  for (Slot& slot : slots_) slot.used = false;
  count_ = 0;
  newest_ = 0;
}
