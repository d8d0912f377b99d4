#pragma once

#include <glm/glm.hpp>

#include "engine/replay/saved_match.hpp"

namespace engine {

class Input;
class World;

/// Writes what a world's run takes in to a saved match as the ticks go: every call the input
/// device makes on the input system, the overlay's screen size whenever it changes, and, for
/// each tick that ran an answer from another thread, the sources of the main-thread callbacks
/// it ran, in order. Install it before the first tick; it lets go of the world when it goes.
class MatchRecorder {
 public:
  MatchRecorder(World& world, Input& input, SavedMatchWriter& writer);
  ~MatchRecorder();
  MatchRecorder(const MatchRecorder&) = delete;
  MatchRecorder& operator=(const MatchRecorder&) = delete;

 private:
  void drained(const std::vector<std::string>& sources);

  World& world_;
  Input& input_;
  SavedMatchWriter& writer_;
  glm::vec2 screen_{0.0f};
};

}  // namespace engine
