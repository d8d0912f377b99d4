/*
 * Drops the listeners of all five pointer events in one call.
 */
#include "engine/ui/pointer_events.hpp"

namespace engine {

void PointerEvents::clear() {
  onPointerEnter.clear();
  onPointerExit.clear();
  onPointerDown.clear();
  onPointerUp.clear();
  onPointerClick.clear();
}

}  // namespace engine
