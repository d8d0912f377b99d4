/*
 * Runs the life cycle of scene objects and their components and drives the frame that calls them.
 * A new component gets a serial number and waits in joining_ until mergeJoining puts it into the
 * per-hook lists at the start of the next tick; runTick then walks those lists in scene order.
 * Component callbacks go through callHook, and a failing one ends in hookFailed, which disables
 * the component. Destruction has two stages: callbacks run and flags are set at once, while sweep
 * frees the memory later, when neither a frame nor a hold is open. Stopped routines are likewise
 * only marked, by a null owner, and erased after a pass.
 */
#include "engine/core/world.hpp"

#include <cxxabi.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>
#include <utility>

namespace engine {

World::World() = default;

World::~World() {
  inFrame_ = false;
  // Destroy everything so that components see onDisable/onDestroy before the systems go.
  // By index: an onDestroy may create objects, which moves the list.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    // Roots are enough, because markDestroyed goes down to the children itself.
    if (!o.destroyed_ && o.parent() == nullptr) markDestroyed(o);
  }
  // Members would otherwise be destroyed in reverse order of declaration, which takes systems_
  // before objects_. Clearing by hand drops the routines and calls that point at components first,
  // then the objects, and the systems last.
  routines_.clear();
  delayed_.clear();
  objects_.clear();
  systems_.clear();
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  // Ids only grow and new objects go to the end, so objects_ stays in the id order that
  // sceneOrderBefore sorts by. The list holds pointers, so a returned reference survives the
  // list's growth.
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextObjectId_++));
  GameObject& o = *objects_.back();
  structureChanged();
  if (parent != nullptr) o.transform().setParent(&parent->transform(), false);
  return o;
}

// The callbacks have run when this returns. During a frame or while a sweep hold is open the
// memory stays until later; otherwise sweep frees it here, and the caller's reference is dead on
// return.
void World::destroy(GameObject& object) {
  if (object.destroyed_) return;
  markDestroyed(object);
  needsSweep_ = true;
  if (!inFrame_ && sweepHold_ == 0) sweep();
}

void World::destroy(Component& component) {
  if (component.destroyed_) return;
  destroyComponentNow(component);
  needsSweep_ = true;
  if (!inFrame_ && sweepHold_ == 0) sweep();
}

void World::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent() != nullptr) root = root->parent();
  // The flag is kept on the root alone, and persistent() climbs to the root to read it. A child
  // moved under another root therefore follows that root's flag.
  root->persistent_ = true;
}

bool World::persistent(const GameObject& object) const {
  const GameObject* root = &object;
  while (root->parent() != nullptr) root = root->parent();
  return root->persistent_;
}

std::vector<GameObject*> World::objects(bool includeInactive) const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_) {
    if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
    out.push_back(o.get());
  }
  return out;
}

GameObject* World::find(std::string_view name, bool includeInactive) const {
  for (const auto& o : objects_) {
    if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
    if (o->name() == name) return o.get();
  }
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (!o->destroyed_ && o->tag() == tag && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (!o->destroyed_ && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
  }
  return out;
}

// Acts on a component's first fault only. The flag is set before anything else, so if disabling
// the component leads to another callback that throws, the second call returns here and the chain
// ends.
void World::hookFailed(Component& c, const char* hook, const char* what) {
  if (c.faulted_) return;
  c.faulted_ = true;
  std::string type = c.typeName();
  if (type.empty()) {
    int status = 0;
    // The demangled name is allocated with malloc and belongs to the caller, hence the free below;
    // freeing null does nothing when demangling failed.
    char* readable = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    type = status == 0 && readable != nullptr ? readable : typeid(c).name();
    std::free(readable);
  }
  const std::string fault = "component '" + type + "' on object '" + c.owner_->name() +
                            "' failed in " + hook + ": " + what;
  // Only the first fault of a load is kept, so the loader reports the cause and not what followed
  // from it.
  if (sceneLoads_ > 0 && loadFault_.empty()) loadFault_ = fault;
  spdlog::error("{}; the component is disabled", fault);
  stopRoutines(c);
  cancelInvoke(c, nullptr);
  c.setEnabled(false);
}

void World::beginSceneLoad() {
  // Loads may nest, and only the outermost one clears the old fault.
  if (sceneLoads_++ == 0) loadFault_.clear();
}

std::string World::endSceneLoad() {
  if (sceneLoads_ > 0) --sceneLoads_;
  // An inner end returns a copy and leaves the fault for the outer load; the outermost takes it
  // and leaves the string empty. With two loads open and one fault, both ends return the same
  // text.
  return sceneLoads_ == 0 ? std::exchange(loadFault_, {}) : loadFault_;
}

void World::beginBatch() { ++batchDepth_; }

void World::endBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  std::vector<Component*> pending;
  // The depth is already zero, so components added by these callbacks are delivered at once and do
  // not join this list. destroyComponentNow can't remove entries from the local copy, which is why
  // the loop tests destroyed_ and the hold keeps the memory.
  pending.swap(pendingBatch_);
  ++sweepHold_;
  for (Component* c : pending) {
    if (!c->destroyed_) deliverCreateEnable(*c);
  }
  releaseSweepHold();
}

// While creation callbacks run, objects they destroy are only marked: the components still
// waiting for their callbacks (and the one running) must stay in memory until the round ends.
void World::releaseSweepHold() {
  // Holds nest, and only the last one released sweeps. Inside a frame the sweep is left to the end
  // of runTick.
  if (--sweepHold_ == 0 && needsSweep_ && !inFrame_) sweep();
}

// The component gets onCreate and onEnable here or when the batch closes, but it enters the
// per-frame lists only at the next mergeJoining.
void World::componentAdded(Component& c) {
  c.serial_ = nextSerial_++;
  joining_.push_back(&c);
  structureChanged();
  if (batchDepth_ > 0) {
    pendingBatch_.push_back(&c);
    return;
  }
  deliverCreateEnable(c);
}

void World::deliverCreateEnable(Component& c) {
  // On an inactive object nothing happens and created_ stays false; activationChanged delivers the
  // callbacks when the object becomes active.
  if (c.destroyed_ || c.created_ || !c.owner_->activeInHierarchy()) return;
  ++sweepHold_;
  // Set before the callback, so that an activation change made inside onCreate does not deliver it
  // a second time.
  c.created_ = true;
  callHook(c, "onCreate", [&] { c.onCreate(); });
  // The conditions are tested again because onCreate may have disabled or destroyed the component
  // or deactivated its object.
  if (c.enabled_ && !c.destroyed_ && c.owner_->activeInHierarchy()) enableComponent(c);
  releaseSweepHold();
}

// enabled_ is the requested state, while liveEnabled_ records which callback was delivered last.
// Testing and setting the latter before the call keeps onEnable and onDisable alternating, even
// when a callback re-enters.
void World::enableComponent(Component& c) {
  if (c.liveEnabled_) return;
  c.liveEnabled_ = true;
  callHook(c, "onEnable", [&] { c.onEnable(); });
}

void World::disableComponent(Component& c) {
  if (!c.liveEnabled_) return;
  c.liveEnabled_ = false;
  callHook(c, "onDisable", [&] { c.onDisable(); });
}

void World::activationChanged(GameObject& root, bool wasActive) {
  // The caller passes the state from before its change. If an ancestor is inactive, both values
  // are false and no callback runs.
  const bool isActive = root.activeInHierarchy();
  if (wasActive == isActive) return;
  // Collect the subtree first: callbacks may change the hierarchy.
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    subtree.push_back(o);
    const auto& kids = o->transform().children();
    // Children are pushed in reverse so that the stack yields them in their own order, each parent
    // before its children.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      GameObject& k = (*it)->gameObject();
      // A child that is inactive itself does not change.
      if (k.activeSelf_ && !k.destroyed_) stack.push_back(&k);
    }
  }
  for (GameObject* o : subtree) {
    // The count is fixed up front: a component added by one of these callbacks has already been
    // through componentAdded.
    const size_t n = o->components_.size();
    for (size_t i = 0; i < n && i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      if (isActive) {
        if (!c.created_) {
          // Inside a batch the component waits with the others, so that it is not left out.
          if (batchDepth_ > 0) {
            pendingBatch_.push_back(&c);
          } else {
            deliverCreateEnable(c);
          }
        } else if (c.enabled_ && o->activeInHierarchy()) {
          enableComponent(c);
        }
      } else {
        // Deactivation ends routines but leaves delayed calls scheduled, so they still fall due on
        // an inactive object.
        disableComponent(c);
        stopRoutines(c);
      }
    }
  }
}

void World::destroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  disableComponent(c);
  // The flag is set after onDisable and before onDestroy, so a destroy call made from onDestroy
  // returns at once. A component whose onCreate never ran gets no onDestroy. The hook lists still
  // point at the component until sweep prunes them.
  c.destroyed_ = true;
  structureChanged();
  if (c.created_) callHook(c, "onDestroy", [&] { c.onDestroy(); });
  for (auto& s : systems_) s.system->componentDestroyed(c);
  stopRoutines(c);
  cancelInvoke(c, nullptr);
  // The sweep may free it before the batch closes.
  pendingBatch_.erase(std::remove(pendingBatch_.begin(), pendingBatch_.end(), &c),
                      pendingBatch_.end());
}

void World::markDestroyed(GameObject& o) {
  if (o.destroyed_) return;
  // Walked by index because a callback may add components, which are then destroyed too. The
  // object's own components go before those of its children.
  for (size_t i = 0; i < o.components_.size(); ++i) destroyComponentNow(*o.components_[i]);
  o.destroyed_ = true;
  structureChanged();
  o.refreshActive();
  // Copied, since callbacks may re-parent children and change the original list during the walk.
  const std::vector<Transform*> kids = o.transform().children();
  for (Transform* k : kids) markDestroyed(k->gameObject());
}

void World::clearScene() { clearScene({}); }

void World::clearScene(const std::vector<GameObject*>& keep) {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (o.destroyed_ || o.parent() != nullptr || o.persistent_) continue;
    // Only roots reach this test, so a child listed in `keep` has no effect unless its root is
    // listed as well.
    if (std::find(keep.begin(), keep.end(), &o) != keep.end()) continue;
    markDestroyed(o);
  }
  needsSweep_ = true;
  // The frame loop walks the object list by index; freeing objects under it would break it.
  if (!inFrame_) sweep();
  // During a frame the systems hear this while the destroyed objects are still in memory, as the
  // sweep comes at the end of the tick.
  for (auto& s : systems_) s.system->sceneUnloaded();
}

void World::atEndOfFrame(std::function<void()> action) {
  if (inFrame_) {
    endOfFrame_.push_back(std::move(action));
  } else {
    action();
  }
}

void World::sweep() {
  if (!needsSweep_) return;
  needsSweep_ = false;
  // Must come before any memory is freed, because pruning reads destroyed_ through the stored
  // pointers.
  pruneLists(true);
  for (auto& o : objects_) {
    if (o->destroyed_) {
      Transform* parent = o->transform().parent();
      // A surviving parent would otherwise keep a freed child in its list. When the parent is
      // destroyed too, both go and there is nothing to detach.
      if (parent != nullptr && !parent->gameObject().destroyed_) {
        o->transform().setParent(nullptr, false);
      }
      continue;
    }
    auto& comps = o->components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(),
                               [](const std::unique_ptr<Component>& c) { return c->destroyed_; }),
                comps.end());
  }
  structureChanged();
  // remove_if keeps the order of what remains, so scene order holds without sorting.
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; }),
                 objects_.end());
}

bool World::eligible(const Component& c) const {
  // The serial test keeps out components added during this frame. If nextSerial_ is 12 when the
  // tick begins, serials up to 11 take part, and a component added in the tick gets 12 or more and
  // waits for the next one.
  return c.created_ && c.liveEnabled_ && !c.destroyed_ && c.serial_ < frameStartSerial_ &&
         c.owner_->activeInHierarchy();
}

// Scene order: the objects' creation order, then the order in which components were added.
bool World::sceneOrderBefore(const Component* a, const Component* b) {
  // The object decides first: a component with serial 9 on object 2 comes before one with serial 4
  // on object 5.
  const unsigned long oa = a->owner_->id_;
  const unsigned long ob = b->owner_->id_;
  return oa != ob ? oa < ob : a->serial_ < b->serial_;
}

unsigned World::hookBit(HookList list) {
  // The entries must stay in the order of the HookList enum, which indexes them.
  static constexpr unsigned kBits[kHookLists] = {Component::kHookFixedUpdate,
                                                 Component::kHookUpdate, Component::kHookLateUpdate,
                                                 Component::kHookOverlay};
  return kBits[list];
}

void World::mergeJoining() {
  if (joining_.empty()) return;
  std::vector<Component*> joined;
  joined.swap(joining_);
  joined.erase(std::remove_if(joined.begin(), joined.end(),
                              [](const Component* c) { return c->destroyed_; }),
               joined.end());
  // Serial order is not scene order, because a component may be added late to an old object.
  std::sort(joined.begin(), joined.end(), sceneOrderBefore);
  const auto mergeInto = [&](std::vector<Component*>& list, auto wanted) {
    // Both halves are sorted, so a merge is enough. With objects 1 and 3 in the list and 2
    // joining, the list becomes 1, 3, 2 and then 1, 2, 3.
    const auto middle = static_cast<std::ptrdiff_t>(list.size());
    for (Component* c : joined) {
      if (wanted(*c)) list.push_back(c);
    }
    std::inplace_merge(list.begin(), list.begin() + middle, list.end(), sceneOrderBefore);
  };
  for (int l = 0; l < kHookLists; ++l) {
    const unsigned bit = hookBit(static_cast<HookList>(l));
    mergeInto(hookLists_[l], [bit](const Component& c) { return c.hasHook(bit); });
  }
  mergeInto(unstarted_, [](const Component& c) { return !c.started_; });
}

void World::pruneLists(bool destroyedOnly) {
  for (int l = 0; l < kHookLists; ++l) {
    auto& list = hookLists_[l];
    // A zero bit makes the emptyHooks_ test below always false, so only destroyed components
    // leave. The full pass also drops those whose hook turned out empty.
    const unsigned bit = destroyedOnly ? 0u : hookBit(static_cast<HookList>(l));
    list.erase(std::remove_if(list.begin(), list.end(),
                              [bit](const Component* c) {
                                return c->destroyed_ || (c->emptyHooks_ & bit) != 0;
                              }),
               list.end());
  }
  pruneUnstarted();
  const auto gone = [](const Component* c) { return c->destroyed_; };
  joining_.erase(std::remove_if(joining_.begin(), joining_.end(), gone), joining_.end());
  // A pass for destroyed components alone has not looked at empty hooks, so the request stays
  // open.
  if (!destroyedOnly) pruneHooks_ = false;
}

void World::pruneUnstarted() {
  unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                  [](const Component* c) { return c->destroyed_ || c->started_; }),
                   unstarted_.end());
}

// Calls `f` for every subscriber of the list that takes part in this frame, in scene order. The
// list does not change during the walk: components added now join at the next frame, and
// destroyed ones stay in memory (skipped) until the sweep.
template <class F>
void World::forEachSubscriber(HookList list, F&& f) {
  const unsigned bit = hookBit(list);
  const std::vector<Component*>& subscribers = hookLists_[list];
  const size_t count = subscribers.size();
  for (size_t i = 0; i < count; ++i) {
    Component& c = *subscribers[i];
    // Tested at each component's turn, so one that an earlier callback of the same pass disabled
    // or destroyed is skipped.
    if (c.hasHook(bit) && eligible(c)) {
      f(c);
      // The bit may be gone after the call. Erasing here would shift the list under the walk, so
      // it is only noted for the end of the tick.
      if (!c.hasHook(bit)) pruneHooks_ = true;
    }
  }
}

void World::runStarts() {
  const size_t count = unstarted_.size();
  for (size_t i = 0; i < count; ++i) {
    Component& c = *unstarted_[i];
    if (!c.started_ && eligible(c)) {
      // Set before the call, so onStart runs once even if it throws. Components that are not
      // eligible stay in unstarted_ for a later tick.
      c.started_ = true;
      callHook(c, "onStart", [&] { c.onStart(); });
    }
  }
}

// The per-frame callbacks, in scene order; a component enabled during this frame's earlier steps
// starts just before its first update (whether or not its class has one).
void World::runUpdates() {
  const std::vector<Component*>& updates = hookLists_[kUpdateList];
  const size_t nu = updates.size();
  const size_t ns = unstarted_.size();
  size_t i = 0;
  size_t j = 0;
  while (i < nu || j < ns) {
    Component* next = nullptr;
    // Merges two sorted lists. A component in both compares as not earlier, so it is taken from
    // updates and skipped in unstarted_, and is visited once. With updates 1, 3 and unstarted 2,
    // 3, the visits are 1, 2, 3: 2 only starts, 3 starts and then updates.
    if (j >= ns || (i < nu && !sceneOrderBefore(unstarted_[j], updates[i]))) {
      next = updates[i++];
      if (j < ns && unstarted_[j] == next) ++j;
    } else {
      next = unstarted_[j++];
    }
    Component& c = *next;
    if (!eligible(c)) continue;
    if (!c.started_) {
      c.started_ = true;
      callHook(c, "onStart", [&] { c.onStart(); });
      // onStart may have disabled or destroyed the component, or failed and so disabled it.
      if (!eligible(c)) continue;
    }
    if (!c.hasHook(Component::kHookUpdate)) continue;
    callHook(c, "onUpdate", [&] { c.onUpdate(); });
    if (!c.hasHook(Component::kHookUpdate)) pruneHooks_ = true;
  }
}

void World::runFixedSteps() {
  const float step = time_.fixedDeltaTime_;
  time_.accumulator_ += time_.deltaTime_;
  int steps = 0;
  // Time short of a step is carried over. With a step of 0.02 and ticks of 1/60, the first tick
  // runs no step, the second holds 0.0333 and runs one, leaving 0.0133. The small tolerance keeps
  // rounding from delaying a step by a whole tick, and may leave a tiny negative rest, which is
  // set to zero.
  while (time_.accumulator_ >= step - 1e-6f && steps < Time::kMaxStepsPerFrame) {
    time_.accumulator_ -= step;
    if (time_.accumulator_ < 0.0f) time_.accumulator_ = 0.0f;
    ++steps;
    time_.inFixedStep_ = true;
    forEachSubscriber(kFixedUpdateList, [this](Component& c) {
      // A component first enabled during these steps has not started yet; runUpdates starts it
      // later in the tick.
      if (c.started_) callHook(c, "onFixedUpdate", [&] { c.onFixedUpdate(); });
    });
    for (auto& s : systems_) s.system->physicsStep(step);
    time_.inFixedStep_ = false;
  }
  if (steps == Time::kMaxStepsPerFrame && time_.accumulator_ >= step) {
    // After the step limit the whole steps still owed are dropped and only the fraction is kept,
    // so a slow frame does not burden the next ones. With a step of 0.02, a rest of 0.05 becomes
    // 0.01.
    time_.accumulator_ = std::fmod(time_.accumulator_, step);
  }
}

void World::noteSuspension(RoutineSlot& slot) {
  // The frame count is the number of the running frame while in a frame, and the number of the
  // coming frame between frames; a wait always lasts into a later frame than the one it began in.
  slot.resumeFrame = inFrame_ ? time_.frameCount_ + 1 : time_.frameCount_;
  // Waits in seconds use the scaled clock: 0.5 seconds begun at time 10 end at 10.5, which takes a
  // full unscaled second at a time scale of 0.5.
  if (!slot.routine.done() && slot.routine.promise().wait == Routine::Wait::Seconds) {
    slot.resumeAt = time_.time_ + slot.routine.promise().seconds;
  }
}

void World::runRoutines(Routine::Wait phase) {
  // Routines started during the pass lie beyond this count and wait for a later pass. Nothing is
  // erased before the end, so indices keep their meaning.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineSlot& slot = routines_[i];
    if (slot.owner == nullptr || slot.routine.done()) continue;
    const Routine::Wait wait = slot.routine.promise().wait;
    bool due = false;
    if (phase == Routine::Wait::EndOfFrame) {
      // The resume frame is not consulted, so a routine that begins this wait earlier in the tick
      // resumes at the end of that same tick.
      due = wait == Routine::Wait::EndOfFrame;
    } else if (wait == Routine::Wait::NextFrame) {
      due = time_.frameCount_ >= slot.resumeFrame;
    } else if (wait == Routine::Wait::Seconds) {
      // Both tests are needed: a wait of zero seconds begun in frame 7 is due by time at once, but
      // resumes in frame 8.
      due = time_.frameCount_ >= slot.resumeFrame && time_.time_ >= slot.resumeAt;
    } else if (wait == Routine::Wait::None) {
      due = true;
    }
    if (!due) continue;
    // Resuming may start routines (reallocating the vector): work on a moved-out copy.
    Routine r = std::move(slot.routine);
    const unsigned long id = slot.id;
    callHook(*slot.owner, "a routine", [&] { r.resume(); });
    // The slot is looked up again by id, since the vector may have moved. If the routine was
    // stopped while it ran, the owner is null and the routine is dropped instead of put back.
    for (auto& s : routines_) {
      if (s.id == id) {
        if (s.owner != nullptr) {
          s.routine = std::move(r);
          noteSuspension(s);
        }
        break;
      }
    }
  }
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(),
                     [](const RoutineSlot& s) { return s.owner == nullptr || s.routine.done(); }),
      routines_.end());
}

void World::runDelayedCalls() {
  // Only the calls due when the pass begins run in it; a call may cancel a later one or
  // destroy its owner, so each one is taken out of the list only when its turn comes.
  std::vector<std::pair<double, unsigned long>> due;
  for (const auto& d : delayed_) {
    if (time_.time_ >= d.dueTime) due.emplace_back(d.dueTime, d.serial);
  }
  // Pairs compare by due time and then by serial, so calls due at the same moment run in the order
  // they were scheduled.
  std::sort(due.begin(), due.end());
  for (const auto& [dueTime, serial] : due) {
    auto it = std::find_if(delayed_.begin(), delayed_.end(),
                           [serial = serial](const DelayedCall& d) { return d.serial == serial; });
    if (it == delayed_.end()) continue;
    DelayedCall d = std::move(*it);
    // Removed before it runs, so isInvoking no longer counts it and the call can schedule itself
    // again under the same name.
    delayed_.erase(it);
    if (d.owner->destroyed_) continue;
    callHook(*d.owner, "a delayed call", [&] { d.call(); });
  }
}

void World::scheduleInvoke(Component& owner, const std::string& name, float seconds,
                           std::function<void()> call) {
  if (owner.destroyed_) return;
  // Negative delays count as zero. A zero delay set in onUpdate still runs in the same tick, while
  // one set from a delayed call waits for the next.
  delayed_.push_back(DelayedCall{&owner, name, time_.time_ + std::max(0.0f, seconds),
                                 std::move(call), nextSerial_++});
}

void World::cancelInvoke(const Component& owner, const std::string* name) {
  // A null name cancels every call of the owner.
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [&](const DelayedCall& d) {
                                  return d.owner == &owner && (name == nullptr || d.name == *name);
                                }),
                 delayed_.end());
}

bool World::isInvoking(const Component& owner, const std::string& name) const {
  return std::any_of(delayed_.begin(), delayed_.end(),
                     [&](const DelayedCall& d) { return d.owner == &owner && d.name == name; });
}

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
  if (!routine.valid() || owner.destroyed_) return {};
  if (!owner.owner_->activeInHierarchy()) {
    // Deactivation is what stops routines, so one started on an inactive object would never stop.
    spdlog::warn("Routine not started: object '{}' is inactive", owner.owner_->name());
    return {};
  }
  const unsigned long id = nextRoutineId_++;
  // The routine runs up to its first wait before the caller gets the handle. If it finishes there,
  // no slot is stored, and stopping by that handle finds nothing.
  callHook(owner, "a routine", [&] { routine.resume(); });
  if (routine.done()) return RoutineHandle{id};
  RoutineSlot slot{&owner, std::move(routine), id};
  noteSuspension(slot);
  routines_.push_back(std::move(slot));
  return RoutineHandle{id};
}

void World::stopRoutine(RoutineHandle handle) {
  for (auto& s : routines_) {
    // Only marked, because this may be called from a routine while runRoutines walks the list;
    // that pass erases the slot when it ends.
    if (s.id == handle.id) s.owner = nullptr;
  }
}

void World::stopRoutines(const Component& owner) {
  for (auto& s : routines_) {
    if (s.owner == &owner) s.owner = nullptr;
  }
}

void World::tick(float unscaledDt) { runTick(unscaledDt, false); }

void World::frame(float unscaledDt) { runTick(unscaledDt, true); }

void World::draw() {
  for (auto& s : systems_) s.system->beforeDraw();
  for (auto& s : systems_) s.system->draw();
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->system->afterDraw();
}

void World::runTick(float unscaledDt, bool draws) {
  inFrame_ = true;
  // Capping the time makes the game slow down after a long stall instead of jumping ahead. The
  // unscaled clock uses the capped value too.
  const float udt = std::clamp(unscaledDt, 0.0f, Time::kMaxFrameTime);
  time_.unscaledDeltaTime_ = udt;
  time_.deltaTime_ = udt * time_.timeScale_;
  time_.unscaledTime_ += udt;
  time_.time_ += time_.deltaTime_;
  // Taken before any callback of the tick can add a component, as eligible compares serials
  // against it. Objects made by the queue's callbacks below therefore wait for the next tick.
  frameStartSerial_ = nextSerial_;

  mergeJoining();
  for (auto& s : systems_) s.system->beginFrame();
  mainThreadQueue_.drain();
  runStarts();
  runFixedSteps();
  runUpdates();
  runRoutines(Routine::Wait::NextFrame);
  runDelayedCalls();
  for (auto& s : systems_) s.system->afterUpdate(time_.deltaTime_);
  forEachSubscriber(kLateUpdateList, [this](Component& c) {
    if (c.started_) callHook(c, "onLateUpdate", [&] { c.onLateUpdate(); });
  });
  if (draws) draw();

  int inputPasses = 0;
  // Summed before the passes start. With three events, onOverlay runs five times for a component
  // that stays eligible: layout, paint and three input passes.
  for (auto& s : systems_) inputPasses += s.system->overlayInputEvents();
  {
    OverlayPass layout(OverlayPass::Kind::Layout, *canvas_);
    forEachSubscriber(kOverlayList, [&](Component& c) {
      if (c.started_) callHook(c, "onOverlay", [&] { c.onOverlay(layout); });
    });
    OverlayPass paint(OverlayPass::Kind::Paint, *canvas_);
    forEachSubscriber(kOverlayList, [&](Component& c) {
      if (c.started_) callHook(c, "onOverlay", [&] { c.onOverlay(paint); });
    });
    for (int i = 0; i < inputPasses; ++i) {
      OverlayPass input(OverlayPass::Kind::Input, *canvas_);
      forEachSubscriber(kOverlayList, [&](Component& c) {
        if (c.started_) callHook(c, "onOverlay", [&] { c.onOverlay(input); });
      });
    }
  }
  runRoutines(Routine::Wait::EndOfFrame);
  // No list is being walked at this point, so entries can be erased.
  if (pruneHooks_) {
    pruneLists(false);
  } else {
    pruneUnstarted();
  }

  // Raised before the frame closes, so that between frames the count already names the coming
  // frame, as noteSuspension expects.
  ++time_.frameCount_;
  inFrame_ = false;
  sweep();
  std::vector<std::function<void()>> actions;
  // The frame is closed and swept before these run, so an action that calls atEndOfFrame has its
  // new action run on the spot.
  actions.swap(endOfFrame_);
  for (auto& a : actions) a();
}

}  // namespace engine
