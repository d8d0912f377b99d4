#include "engine/replay/match_recorder.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace engine {

MatchRecorder::MatchRecorder(World& world, Input& input, SavedMatchWriter& writer)
    : world_(world), input_(input), writer_(writer) {
  input_.setDeviceRecorder(
      [this](const InputEvent& e) { writer_.input(world_.time().frameCount(), e); });
  world_.mainThreadQueue().setObserver(
      [this](const std::vector<std::string>& sources) { drained(sources); });
}

MatchRecorder::~MatchRecorder() {
  input_.setDeviceRecorder(nullptr);
  world_.mainThreadQueue().setObserver(nullptr);
}

// Called on every tick, just after its input: the screen is the one the whole tick sees.
void MatchRecorder::drained(const std::vector<std::string>& sources) {
  const unsigned long tick = world_.time().frameCount();
  const glm::vec2 screen = world_.overlayCanvas().screenSize();
  if (screen != screen_) {
    screen_ = screen;
    writer_.screen(tick, static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
  // A tick that ran only the main thread's own callbacks runs them again by itself.
  if (std::any_of(sources.begin(), sources.end(), [](const std::string& s) { return !s.empty(); }))
    writer_.answers(tick, sources);
}

}  // namespace engine
