#include "engine/ui/pause_control.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace engine {

void PauseControl::pause() {
  if (paused_) return;
  // Something else (a menu) may have stopped time already; letting go must not start it.
  resumeScale_ = world().time().timeScale();
  paused_ = true;
  world().time().setTimeScale(0.0f);
  showPanel();
}

void PauseControl::resume() {
  if (!paused_) return;
  paused_ = false;
  world().time().setTimeScale(resumeScale_);
  showPanel();
}

void PauseControl::togglePause() { paused_ ? resume() : pause(); }

void PauseControl::onEnable() {
  Input::install(world());
  showPanel();
}

void PauseControl::onUpdate() {
  if (!backKeyToggles) return;
  if (const Input* input = world().system<Input>(); input != nullptr && input->pressed(Key::Escape))
    togglePause();
}

void PauseControl::onDisable() {
  // The panel may be going away with the scene; only time is given back.
  if (!paused_) return;
  paused_ = false;
  world().time().setTimeScale(resumeScale_);
}

void PauseControl::showPanel() {
  if (pausedPanel != nullptr && pausedPanel != &gameObject()) pausedPanel->setActive(paused_);
}

}  // namespace engine
