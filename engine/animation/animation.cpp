/*
 * Plays one clip at a time and writes its sampled curves into the local transforms of the bones
 * below the object. indexOf turns a name into an index, loading the set first if the path has
 * changed, and that index is shared by the set's clips, states_, bindings_, current_ and queue_.
 * Each advance moves the current state's time, poses the bones through a cached binding and, when
 * a once clip ends, takes the next index from the queue.
 */
#include "engine/animation/animation.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "engine/animation/animation_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/resources/resources.hpp"

namespace engine {

void Animation::onCreate() {
  if (AnimationSystem* system = AnimationSystem::of(world())) system->enrol(*this);
  ensureClips();
}

void Animation::setClips(std::shared_ptr<const ClipSet> set) {
  set_ = std::move(set);
  fromCode_ = true;
  rebuildStates();
}

const ClipSet* Animation::clipSet() {
  ensureClips();
  return set_.get();
}

// A changed path is noticed on the next call that comes through here. A set given in code makes
// the path ignored from then on.
void Animation::ensureClips() {
  if (fromCode_ || clips == loadedPath_) return;
  // Recorded before the load, so a path that throws is tried once and not again on each frame.
  loadedPath_ = clips;
  set_.reset();
  if (!clips.empty()) {
    Resources* resources = Resources::of(world());
    if (resources == nullptr) {
      throw std::logic_error("Animation on '" + gameObject().name() +
                             "': no Resources in this world to load clips '" + clips + "'");
    }
    if (!resources->hasLoader<ClipSet>()) registerClipSetLoader(*resources);
    const ClipSet* loaded = resources->load<ClipSet>(clips);
    if (loaded == nullptr) {
      throw std::runtime_error("Animation on '" + gameObject().name() +
                               "': field clips: no clip set '" + clips + "' under " +
                               resources->assetRoot().generic_string() + " (looked for " + clips +
                               ".clips.json)");
    }
    // Resources owns loaded sets for the world's life; the pointer only borrows.
    set_ = std::shared_ptr<const ClipSet>(loaded, [](const ClipSet*) {});
  }
  rebuildStates();
}

// states_ and bindings_ point into the old set, and current_ and queue_ hold its indexes, so all
// are dropped together. kept_ stays, as it holds bones and not clips.
void Animation::rebuildStates() {
  states_.clear();
  bindings_.clear();
  queue_.clear();
  current_ = -1;
  if (set_) {
    states_.reserve(set_->clips().size());
    for (const auto& clip : set_->clips()) states_.emplace_back(clip);
  }
}

int Animation::indexOf(const std::string& name, bool warn) {
  ensureClips();
  const int i = set_ ? set_->indexOf(name) : -1;
  if (i < 0 && warn && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.push_back(name);
    spdlog::warn("Animation on '{}': no clip named '{}' in '{}'", gameObject().name(), name,
                 set_ ? set_->name() : std::string("(no clip set)"));
  }
  return i;
}

void Animation::stopCurrent() {
  if (current_ >= 0) states_[static_cast<size_t>(current_)].setTime(0.0f);
  current_ = -1;
}

bool Animation::play(const std::string& name) {
  const int i = indexOf(name, true);
  if (i < 0) return false;
  // Asking again for the playing clip neither restarts it nor clears the queue.
  if (current_ == i) return true;
  stopCurrent();
  queue_.clear();
  current_ = i;
  states_[static_cast<size_t>(i)].setTime(0.0f);
  return true;
}

// The queue is read only when a once clip ends, so a clip queued behind a looping one does not
// start by itself.
void Animation::playQueued(const std::string& name) {
  const int i = indexOf(name, true);
  if (i < 0) return;
  if (current_ < 0) {
    play(name);
    return;
  }
  queue_.push_back(i);
}

bool Animation::isPlaying(const std::string& name) const {
  return current_ >= 0 && set_ && set_->clips()[static_cast<size_t>(current_)].name() == name;
}

void Animation::stop() {
  stopCurrent();
  queue_.clear();
}

void Animation::stop(const std::string& name) {
  const int i = indexOf(name, false);
  if (i < 0) return;
  if (current_ == i) {
    stop();
    return;
  }
  states_[static_cast<size_t>(i)].setTime(0.0f);
  queue_.erase(std::remove(queue_.begin(), queue_.end(), i), queue_.end());
}

AnimationState* Animation::state(const std::string& name) {
  const int i = indexOf(name, true);
  return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

void Animation::advance(float dt) {
  ensureClips();
  if (current_ < 0) return;
  AnimationState& s = states_[static_cast<size_t>(current_)];
  const AnimationClip& clip = s.clip();
  s.setTime(s.time() + dt * s.speed());
  // Played backwards, a once clip ends at 0 and not at its length. With length 1, time 0.95, speed
  // 1 and dt 0.1 the time becomes 1.05: the clip ends, the bones get the pose at 1, and a queued
  // clip starts at 0 without the extra 0.05.
  const bool ended =
      !clip.loop() && (s.speed() >= 0.0f ? s.time() >= clip.length() : s.time() <= 0.0f);
  if (!ended) {
    pose(clip, clip.sampleTime(s.time()));
    return;
  }
  // The bones keep the end pose unless a queued clip takes over in this same frame.
  pose(clip, s.speed() >= 0.0f ? clip.length() : 0.0f);
  stopCurrent();
  if (!queue_.empty()) {
    current_ = queue_.front();
    queue_.pop_front();
    AnimationState& next = states_[static_cast<size_t>(current_)];
    next.setTime(0.0f);
    pose(next.clip(), next.clip().sampleTime(0.0f));
  }
}

void Animation::pose(const AnimationClip& clip, float sampleTime) {
  if (clip.tracks().empty()) return;
  for (BoundBone& bone : bonesOf(clip)) {
    const BoneTrack& track = *bone.track;
    if (!track.translation.empty())
      bone.node->setLocalPosition(track.translation.sample(sampleTime, bone.keys[0]));
    if (!track.rotation.empty())
      bone.node->setLocalRotation(track.rotation.sample(sampleTime, bone.keys[1]));
    if (!track.scale.empty())
      bone.node->setLocalScale(track.scale.sample(sampleTime, bone.keys[2]));
  }
}

// Each track moves the first descendant of its name, depth first.
std::vector<Animation::BoundBone>& Animation::bonesOf(const AnimationClip& clip) {
  // The clip must be an element of the current set, as its index comes from its address in that
  // vector.
  const auto index = static_cast<size_t>(&clip - set_->clips().data());
  if (bindings_.size() <= index) bindings_.resize(set_->clips().size());
  ClipBinding& binding = bindings_[index];
  const unsigned long revision = world().structureRevision();
  const bool all = world().presenting();
  // kept_ only grows, so its size is enough to notice a newly kept bone. The revision guards the
  // stored node pointers, which a change in the hierarchy may leave dangling.
  if (binding.bound && binding.structureRevision == revision && binding.all == all &&
      binding.kept == kept_.size()) {
    return binding.bones;
  }
  binding.bound = true;
  binding.structureRevision = revision;
  binding.all = all;
  binding.kept = kept_.size();
  binding.bones.clear();
  posed_.assign(clip.tracks().size(), 0);
  size_t remaining = clip.tracks().size();
  // The search starts at the children, so this object's own transform is not posed even if a track
  // carries its name.
  for (Transform* child : transform().children()) {
    bindTree(*child, clip, binding.bones, remaining);
    if (remaining == 0) break;
  }
  if (!all) {
    // Compared by address only: a kept bone may be gone by now.
    const auto needed = [&](const BoundBone& b) {
      return std::find(kept_.begin(), kept_.end(), b.node) != kept_.end();
    };
    // Filtering comes after the search, so the first bone of a name claims its track in both
    // modes, and a kept namesake further on is not bound in its place.
    binding.bones.erase(std::remove_if(binding.bones.begin(), binding.bones.end(),
                                       [&](const BoundBone& b) { return !needed(b); }),
                        binding.bones.end());
  }
  return binding.bones;
}

// Keeps the bone and every bone above it, up to this object.
void Animation::keepPosed(const Transform& bone) {
  if (!bone.isChildOf(transform())) return;
  for (const Transform* t = &bone; t != nullptr && t != &transform(); t = t->parent()) {
    if (std::find(kept_.begin(), kept_.end(), t) == kept_.end()) kept_.push_back(t);
  }
}

void Animation::bindTree(Transform& node, const AnimationClip& clip, std::vector<BoundBone>& out,
                         size_t& remaining) {
  const int k = clip.trackIndex(node.gameObject().name());
  // The flag is set before the children are visited, so a parent wins over a descendant of the
  // same name. A later namesake is passed over, but its children are still searched.
  if (k >= 0 && posed_[static_cast<size_t>(k)] == 0) {
    posed_[static_cast<size_t>(k)] = 1;
    --remaining;
    out.push_back(BoundBone{&node, &clip.tracks()[static_cast<size_t>(k)], {0, 0, 0}});
  }
  for (Transform* child : node.children()) {
    if (remaining == 0) return;
    bindTree(*child, clip, out, remaining);
  }
}

}  // namespace engine
