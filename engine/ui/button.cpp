/*
 * Runs onClick on a click, unless the button is non-interactable or inactive.
 */
#include "engine/ui/button.hpp"

namespace engine {

void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick();
}

}  // namespace engine
