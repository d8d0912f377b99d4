#include "engine/core/game_object.hpp"

#include "engine/core/world.hpp"

namespace engine {

GameObject::GameObject(World& world, std::string name, unsigned long id)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
  Transform* p = transform_.parent();
  return p != nullptr ? &p->gameObject() : nullptr;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent()) {
    if (!o->activeSelf_ || o->destroyed_) return false;
  }
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  world_->activationChanged(*this, was);
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  world_->componentAdded(ref);
  return ref;
}

}  // namespace engine
