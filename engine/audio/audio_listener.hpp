#pragma once

#include "engine/core/component.hpp"

namespace engine {

class World;

/// The ear of the scene (the camera carries it) and the switch of the global audio pause, which
/// full-screen advertisements use to hold every sound while they show.
class AudioListener : public Component {
 public:
  static void setPaused(World& world, bool paused);
  static bool paused(const World& world);
};

}  // namespace engine
