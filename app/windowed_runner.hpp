#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "engine/core/tick_clock.hpp"
#include "engine/render/tick_poses.hpp"

namespace engine {
class FrameCapture;
class OverlayLayer;
class Renderer;
class Window;
class World;
}  // namespace engine

/// The desktop session: the game's window, the 3D renderer drawing into it, the overlay (widgets
/// and the players' bars) drawn over it, sound, the window's keyboard, mouse, touch and gamepad
/// events feeding the input system and the widgets, and the frame loop's pacing.
///
/// The rules run in ticks of World::kTickSeconds whatever the display does: each display frame
/// runs the ticks that the time since the last frame owes (TickClock), then draws the picture
/// between the last two ticks' poses (TickPoses) and shows it. Interactive runs take that time
/// from the clock (or from --frame-time, when given, so that a session driven from outside runs
/// the same on a busy machine, and a display of any rate can be played at) and show a frame per
/// display refresh (vsync, or a wait of one frame period where the display does not pace swaps:
/// 1/60 s, or --frame-time's). A benchmark runs one tick per drawn frame and draws as fast as it
/// can; a screenshot of tick N (--frames N) runs the ticks as fast as they go and draws the last
/// two only. --frames counts ticks.
/// F12 writes a numbered screenshot. The runner must outlive the world it is attached to,
/// since the renderer's GL objects die with the world and need the window's context.
class WindowedRunner {
 public:
  /// Fills in what --bench-render implies (the match with the built-in player, its frame
  /// count); returns a message when the flags cannot go together.
  static std::optional<std::string> prepareOptions(Options& options);
  /// Opens the window the options ask for. Without a display it prints one line saying so and
  /// how to run instead, and returns null; the caller exits non-zero.
  static std::unique_ptr<WindowedRunner> open(const Options& options);
  ~WindowedRunner();

  /// Installs the renderer, the overlay, the widgets' pointer routing and the sound, and makes
  /// the window the input system's device (installing input if the world has none yet). Call once,
  /// before the first scene loads. False, after printing why, when the renderer cannot start on
  /// this GL.
  bool attach(engine::World& world);
  /// One display frame: the ticks it owes, the picture drawn and shown, a screenshot when one is
  /// due. False once the session is over: the window closed, the game quit, or the ticks asked
  /// for are done.
  bool frame(engine::World& world);
  /// Writes the screenshot owed at the end of the run and prints the benchmark's figures;
  /// returns the exit code (non-zero when the screenshot could not be written).
  int finish();

  engine::Window& window() const { return *window_; }

 private:
  explicit WindowedRunner(const Options& options, std::unique_ptr<engine::Window> window);
  void writeShot(const std::string& file);
  std::string numberedShotName();
  void pace();
  /// Follows the player's display settings: fullscreen, vsync and the frame-rate cap. Runs
  /// that draw a set number of frames keep what they were opened with.
  void applyDisplay(bool fullscreen, bool vsync, int frameCap);
  /// F11 switches fullscreen in the window itself: the setting follows it (stored, and shown on
  /// the settings screen).
  void followFullscreenKey();
  /// Keeps the window's place and size for the next launch (not while full screen, nor from a
  /// benchmark, which neither takes nor leaves a place).
  void rememberPlace();
  /// Runs one tick and keeps its poses; true while the session goes on.
  bool tick(engine::World& world);
  /// At debug level, one line per key and touch that a tick took in ("input: Space down
  /// (frame 120)", numbered by tick); at trace level the loop adds "frame 120 shown" after each
  /// swap (the last tick drawn). They let a program that drives the window wait for the game
  /// instead of the clock.
  void reportInput(const engine::World& world) const;

  Options options_;
  std::unique_ptr<engine::Window> window_;
  engine::World* world_ = nullptr;
  engine::Renderer* renderer_ = nullptr;
  engine::OverlayLayer* overlay_ = nullptr;
  engine::FrameCapture* capture_ = nullptr;
  /// ticks to run before the session ends; 0 = until the window closes
  long frameLimit_ = 0;
  long framesDone_ = 0;
  /// one tick per drawn frame, drawn as fast as the machine can (screenshots, benchmarks)
  bool fixedStep_ = false;
  /// the player asked for vsync (the display may still refuse it)
  bool vsyncWanted_ = true;
  /// frames per second at most; 0 = no cap
  int frameCap_ = 0;
  /// whether the window was full screen when last looked at
  bool fullscreenSeen_ = false;
  /// the wait between two shown frames where the display does not pace swaps
  std::chrono::nanoseconds framePeriod_;
  engine::TickClock ticks_;
  engine::TickPoses poses_;
  bool failed_ = false;
  int shotsTaken_ = 0;
  std::vector<double> frameMs_;
  std::chrono::steady_clock::time_point lastFrame_{};
  std::chrono::steady_clock::time_point nextDeadline_{};
};
