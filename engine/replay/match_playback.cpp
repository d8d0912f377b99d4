/*
 * Replays a recorded run by looking up the world's current frame count in the match's tick map,
 * for poll and for the main-thread queue's plan alike; the match is held by reference and must
 * outlive the playback.
 */
#include "engine/replay/match_playback.hpp"

#include "engine/core/world.hpp"

namespace engine {

MatchPlayback::MatchPlayback(World& world, Input& input, const SavedMatch& match, InputDevice* live)
    : world_(world), input_(input), match_(match), live_(live) {
  input_.setDevice(this);
  world_.mainThreadQueue().setPlan([this]() -> const std::vector<std::string>* {
    const auto it = match_.ticks.find(world_.time().frameCount());
    return it != match_.ticks.end() && it->second.hasAnswers ? &it->second.answers : nullptr;
  });
}

MatchPlayback::~MatchPlayback() {
  // A device installed after this one stays in place.
  if (input_.device() == this) input_.setDevice(live_);
  world_.mainThreadQueue().setPlan(nullptr);
}

void MatchPlayback::poll(Input& input) {
  if (live_ != nullptr) {
    live_->poll(ignored_);
    ignored_.beginFrame();
  }
  const auto it = match_.ticks.find(world_.time().frameCount());
  if (it == match_.ticks.end()) return;
  const SavedMatch::Tick& tick = it->second;
  // Width 0 means the tick has no screen line, so the canvas keeps its size.
  if (tick.screenWidth > 0) {
    if (NullOverlayCanvas* canvas = world_.nullOverlayCanvas())
      canvas->setScreenSize(
          {static_cast<float>(tick.screenWidth), static_cast<float>(tick.screenHeight)});
  }
  for (const InputEvent& e : tick.input) input.apply(e);
}

}  // namespace engine
