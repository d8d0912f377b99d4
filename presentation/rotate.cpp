#include "presentation/rotate.hpp"

#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

void Rotate::onStart() { angle = transform().eulerAngles(); }

void Rotate::onUpdate() {
  // Kept within one turn so that a long match does not eat the float's precision.
  angle.y = std::fmod(angle.y + 100.0f * world().time().deltaTime(), 360.0f);
  transform().setEulerAngles(angle);
}
