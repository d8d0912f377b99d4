/*
 * Counts the tap window down each update and clears the tap count once it has run out, then
 * applies the dead zone to the stored stick value in place.
 */
#include "match/joystick_script.hpp"

#include <cmath>

#include "engine/core/world.hpp"

void Joystick_Script::onUpdate() {
  if (tapTimeWindow > 0.0f) {
    tapTimeWindow -= world().time().deltaTime();
  } else {
    tapCount = 0;
  }

  for (int axis = 0; axis < 2; ++axis) {
    const float value = position[axis];
    const float magnitude = std::abs(value);
    // With normalize on and a dead zone of 0.2, -0.6 becomes -0.5.
    const float dead = deadZone[axis];
    if (magnitude < dead) {
      position[axis] = 0.0f;
    } else if (normalize) {
      // A dead zone of the whole travel leaves nothing to rescale into.
      position[axis] =
          dead >= 1.0f ? 0.0f : std::copysign((magnitude - dead) / (1.0f - dead), value);
    }
  }
}
