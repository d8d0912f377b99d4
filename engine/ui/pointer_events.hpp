#pragma once

#include "engine/core/action.hpp"
#include "engine/core/component.hpp"

namespace engine {

/// Relays the pointer events of its widget to listeners, for controls that act while held
/// rather than on a click (the match's shot and pass controls).
///
/// The UI system runs the actions: enter and exit as a pointer comes over the widget and leaves
/// it, down when a press starts on it, up to the widget the press started on wherever the
/// pointer is released, and click when the release is over that same widget. Game code adds
/// its calls, or scenes bind them.
class PointerEvents : public Component {
 public:
  Action<> onPointerEnter;
  Action<> onPointerExit;
  Action<> onPointerDown;
  Action<> onPointerUp;
  Action<> onPointerClick;

  /// Removes every listener of every event.
  void clear();

  template <class Type>
  static void bind(Type& type) {
    type.field("onPointerEnter", &PointerEvents::onPointerEnter)
        .field("onPointerExit", &PointerEvents::onPointerExit)
        .field("onPointerDown", &PointerEvents::onPointerDown)
        .field("onPointerUp", &PointerEvents::onPointerUp)
        .field("onPointerClick", &PointerEvents::onPointerClick);
  }
};

}  // namespace engine
