#include "presentation/pose_ring_buffer.hpp"

#include <algorithm>
#include <cmath>

PoseRingBuffer::PoseRingBuffer(std::size_t capacityTicks)
    : slots_(std::max<std::size_t>(1, capacityTicks)) {}

void PoseRingBuffer::push(unsigned long tick, std::span<const BodyPose> poses) {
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
  return slot.used && slot.tick == tick ? &slot.poses : nullptr;
}

void PoseRingBuffer::clear() {
  for (Slot& slot : slots_) slot.used = false;
  count_ = 0;
  newest_ = 0;
}

bool PoseRingBuffer::sample(double at, std::size_t body, BodyPose& out) const {
  if (at < 0.0) return false;
  const auto first = static_cast<unsigned long>(std::floor(at));
  const std::vector<BodyPose>* a = this->at(first);
  const std::vector<BodyPose>* b = this->at(first + 1);
  const float t = static_cast<float>(at - static_cast<double>(first));
  if (a != nullptr && body >= a->size()) a = nullptr;
  if (b != nullptr && body >= b->size()) b = nullptr;
  if (a == nullptr && b == nullptr) return false;
  if (a == nullptr || b == nullptr || t <= 0.0f) {
    out = a != nullptr ? (*a)[body] : (*b)[body];
    return true;
  }
  out.position = glm::mix((*a)[body].position, (*b)[body].position, t);
  out.rotation = glm::slerp((*a)[body].rotation, (*b)[body].rotation, t);
  return true;
}
