/*
 * Passes a component's timers and routines on to the world with the component as their owner, and
 * reports changes of its enabled flag there.
 */
#include "engine/core/component.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

// The owner is null until GameObject::attach sets it, so this call and those that go through
// world() cannot be used in a component's constructor.
Transform& Component::transform() const { return owner_->transform(); }

World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_ == nullptr) return;  // not on an object yet
  world().structureChanged();
  // Before creation, after destruction or under an inactive object only the flag changes, and the
  // world is not asked to enable or disable anything.
  if (destroyed_ || !created_ || !owner_->activeInHierarchy()) return;
  if (on) {
    world().enableComponent(*this);
  } else {
    world().disableComponent(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::invoke(const std::string& name, float seconds, std::function<void()> call) {
  world().scheduleInvoke(*this, name, seconds, std::move(call));
}

void Component::cancelInvoke(const std::string& name) { world().cancelInvoke(*this, &name); }

void Component::cancelInvoke() { world().cancelInvoke(*this, nullptr); }

bool Component::isInvoking(const std::string& name) const {
  return world().isInvoking(*this, name);
}

RoutineHandle Component::startRoutine(Routine routine) {
  return world().startRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() { world().stopRoutines(*this); }

}  // namespace engine
