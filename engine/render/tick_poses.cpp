/*
 * Keeps two snapshots of local poses and walks them in step to place objects between them.
 * Pointers to the changed entries of the latest snapshot are remembered, so restore must follow
 * blend before the next capture refills the lists.
 */
#include "engine/render/tick_poses.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

void TickPoses::capture(const World& world) {
  earlier_.swap(latest_);
  latest_.clear();
  // Scene order is creation order, so both lists are sorted by object id.
  for (GameObject* o : world.objects(true)) {
    const Transform& t = o->transform();
    latest_.push_back(
        Pose{o->id(), &o->transform(), t.localPosition(), t.localRotation(), t.localScale()});
  }
}

void TickPoses::clear() {
  earlier_.clear();
  latest_.clear();
  moved_.clear();
}

// At 1 or beyond nothing is touched, since the objects already stand at their latest poses.
void TickPoses::blend(float t) {
  moved_.clear();
  if (t <= 0.0f) t = 0.0f;
  if (t >= 1.0f) return;
  auto before = earlier_.begin();
  for (const Pose& now : latest_) {
    while (before != earlier_.end() && before->id < now.id) ++before;
    // Both lists rise by id: with earlier 1, 2, 4 and latest 2, 4, 5, object 1 is skipped, 2 and 4
    // pair up, and 5 ends the walk.
    if (before == earlier_.end()) break;
    if (before->id != now.id) continue;
    const Pose& was = *before;
    if (was.position == now.position && was.rotation == now.rotation && was.scale == now.scale)
      continue;
    const glm::vec3 step = now.position - was.position;
    // Compared squared: a step of (2, 2, 2) gives 12, over 9, so it is not blended.
    if (glm::dot(step, step) > kJump * kJump) continue;
    now.transform->setLocalPoseForDrawing(glm::mix(was.position, now.position, t),
                                          glm::slerp(was.rotation, now.rotation, t),
                                          glm::mix(was.scale, now.scale, t));
    moved_.push_back(&now);
  }
}

void TickPoses::restore() {
  for (const Pose* p : moved_)
    p->transform->setLocalPoseForDrawing(p->position, p->rotation, p->scale);
  moved_.clear();
}

}  // namespace engine
