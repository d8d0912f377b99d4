#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class World;

/// One object of the scene graph: a name, a tag, an active flag, a transform and components.
///
/// Objects are created and owned by the `World`; game code holds plain pointers, which stay
/// valid until the object is destroyed (destroyed objects are swept after the frame).
class GameObject {
 public:
  GameObject(World& world, std::string name, unsigned long id);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  unsigned long id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(const std::string& tag) const { return tag_ == tag; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const;

  bool activeSelf() const { return activeSelf_; }
  /// Active itself, not destroyed, and so are all its parents (kept up to date on every change).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating or deactivating sends onEnable / onDisable to the components of this object and
  /// of its children whose active-in-hierarchy state changes.
  void setActive(bool active);
  bool destroyed() const { return destroyed_; }

  /// Adds a component; it gets onCreate and onEnable at once when the object is live.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  /// Adds an already built component (used by the scene loader and the registry).
  Component& attach(std::unique_ptr<Component> component);

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// This object first, then its children depth first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (T* t = child->gameObject().template getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent()) {
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Component;
  friend class Transform;

  /// Recomputes the active-in-hierarchy flag of this object and of its children.
  void refreshActive();

  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children()) {
      child->gameObject().template collectInChildren<T>(out, includeInactive);
    }
  }

  World* world_;
  unsigned long id_;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool persistent_ = false;  // survives scene loads
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
