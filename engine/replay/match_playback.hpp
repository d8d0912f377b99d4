#pragma once

#include "engine/input/input.hpp"
#include "engine/input/input_device.hpp"
#include "engine/replay/saved_match.hpp"

namespace engine {

class World;

/// Plays a saved match back into a world: the input system's device, feeding on each tick
/// exactly what the recorded run's device fed on it, and the main-thread queue's plan, so that
/// each tick runs the answers from other threads that the recorded tick ran, waiting for them
/// if they are not in yet. A live device (the window's) is still polled, into an input system of
/// its own, so that its close button and keys of its own (fullscreen, screenshots) work; what
/// a person presses does not reach the game. Headless, the screen size the recorded overlay had
/// is set on the world's null canvas.
class MatchPlayback final : public InputDevice {
 public:
  MatchPlayback(World& world, Input& input, const SavedMatch& match, InputDevice* live);
  ~MatchPlayback() override;
  MatchPlayback(const MatchPlayback&) = delete;
  MatchPlayback& operator=(const MatchPlayback&) = delete;

  void poll(Input& input) override;

 private:
  World& world_;
  Input& input_;
  const SavedMatch& match_;
  InputDevice* live_;
  Input ignored_;
};

}  // namespace engine
