#pragma once

#include "engine/core/component.hpp"

namespace engine {

/// Marks the surface the sun's shadows fall on: the level plane at this object's world height
/// (the pitch). The renderer uses the first active one in scene order; without one, shadows fall
/// at RenderSettings::groundHeight. Put on an object by the scene; it has no fields.
class GroundPlane : public Component {};

}  // namespace engine
