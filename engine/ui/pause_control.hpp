#pragma once

#include "engine/core/component.hpp"

namespace engine {

class GameObject;

/// Holds the game still and lets it go again: `togglePause` (bound to a button's click with the
/// scene) or the back key switches between time scale 0 and the scale that ran before.
///
/// While paused, everything on scaled time stands still (physics, the clock, delayed calls);
/// the control itself keeps listening, since per-frame callbacks still run. `pausedPanel`, when
/// set, is shown exactly while paused. A control that goes away while it holds the game (its
/// scene is left) lets the game go first, so that no later scene starts frozen.
class PauseControl : public Component {
 public:
  /// whether the back key (Escape, a phone's back, a gamepad's Start) toggles as well
  bool backKeyToggles = true;
  /// shown while paused (optional)
  GameObject* pausedPanel = nullptr;

  bool paused() const { return paused_; }
  void pause();
  void resume();
  void togglePause();

 protected:
  void onEnable() override;
  void onUpdate() override;
  void onDisable() override;

 private:
  void showPanel();

  bool paused_ = false;
  float resumeScale_ = 1.0f;
};

}  // namespace engine
