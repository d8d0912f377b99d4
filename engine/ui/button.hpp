#pragma once

#include "engine/core/action.hpp"
#include "engine/core/component.hpp"

namespace engine {

/// A widget that runs `onClick` when a pointer is pressed and released over it.
///
/// The UI system decides when a click happens; `interactable` (set with the scene or by game
/// code) turns clicks off without hiding the button, which still catches pointers.
class Button : public Component {
 public:
  bool interactable = true;
  Action<> onClick;

  /// Runs onClick when the button is interactable and active; what a completed press does.
  void click();

  template <class Type>
  static void bind(Type& type) {
    type.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .method("click", &Button::click);
  }
};

}  // namespace engine
