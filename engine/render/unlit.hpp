#pragma once

#include "engine/core/component.hpp"

namespace engine {

/// Shows the object's rigid meshes in their own colours, untouched by the sun or the ambient
/// light: the sky, which glows rather than being lit. Put on an object by the scene; it has no
/// fields.
class Unlit : public Component {};

}  // namespace engine
