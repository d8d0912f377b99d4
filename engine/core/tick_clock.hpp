#pragma once

namespace engine {

/// Turns the time a display's frames take into whole ticks of the rules (the fixed-timestep
/// loop): each drawn frame adds its unscaled seconds, and every full tick's worth that has built
/// up is one tick to run before the frame is drawn. What is left over says how far the picture
/// stands between the last two ticks.
///
/// A frame's time counts for at most kMaxFrameSeconds; the rest of a longer stall is dropped, so
/// the game slows down for a moment instead of racing through a burst of ticks. The time scale
/// plays no part: ticks run while the game is paused, so menus keep answering.
class TickClock {
 public:
  /// The longest time one drawn frame may account for, unscaled seconds.
  static constexpr double kMaxFrameSeconds = 1.0 / 3.0;

  /// `ticksPerSecond` > 0.
  explicit TickClock(int ticksPerSecond);

  /// Adds a drawn frame's seconds (negative counts as 0) and returns how many ticks are due.
  int advance(double frameSeconds);
  /// How far the time not yet ticked reaches into the next tick, in [0, 1).
  float blend() const;
  double tickSeconds() const { return tick_; }

 private:
  double tick_;
  double owed_ = 0.0;
};

}  // namespace engine
