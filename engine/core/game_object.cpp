/*
 * Keeps the cached active-in-hierarchy flags in step down the object tree and hands new components
 * to the world.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/world.hpp"

namespace engine {

GameObject::GameObject(World& world, std::string name, unsigned long id)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
  name_ = std::move(name);
  world_->structureChanged();
}

GameObject* GameObject::parent() const {
  Transform* p = transform_.parent();
  return p != nullptr ? &p->gameObject() : nullptr;
}

void GameObject::refreshActive() {
  const GameObject* up = parent();
  const bool active = activeSelf_ && !destroyed_ && (up == nullptr || up->activeInHierarchy_);
  // Children depend on this object only through this flag, so when it stays the same the walk can
  // stop here.
  if (active == activeInHierarchy_) return;
  activeInHierarchy_ = active;
  for (Transform* child : transform_.children()) child->gameObject().refreshActive();
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  // Read before refreshActive overwrites it, because activationChanged is given the earlier state.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  refreshActive();
  world_->structureChanged();
  world_->activationChanged(*this, was);
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
  // The owner and the list entry are set before componentAdded, since hooks that run at once may
  // already use them.
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  world_->componentAdded(ref);
  return ref;
}

}  // namespace engine
