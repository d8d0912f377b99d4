#pragma once

namespace platform {

/// Keeps the screen from dimming or sleeping while the game runs.
class ScreenAwake {
 public:
  virtual ~ScreenAwake() = default;
  virtual void keepAwake() = 0;
};

/// The desktop: the screen saver is held off through SDL once its video side is up. A request
/// made before there is a window is remembered and applied when the window layer reports the
/// window (`windowCreated`); headless runs never have one and nothing happens.
class SdlScreenAwake : public ScreenAwake {
 public:
  void keepAwake() override;
  /// Called by the window layer after it has opened the game's window.
  void windowCreated();
  bool requested() const { return requested_; }

 private:
  void apply();
  bool requested_ = false;
};

}  // namespace platform
