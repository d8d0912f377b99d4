#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Everything the command line can set. Parsed once in main; read by the set-up code.
struct Options {
  bool headless = false;
  /// ticks of the rules to run (World::kTickSeconds each); 0 = until the game ends or quits
  long frames = 0;
  std::optional<std::uint64_t> seed;
  /// scene to start in (name); empty = build position 0
  std::string scene;
  std::string prefs;
  std::string assets;
  /// unscaled seconds a window's drawn frame stands for when --frame-time is given (and the first
  /// frame's); the rules tick at World::kTickSeconds whatever it is
  double frameTime = 1.0 / 60.0;
  /// --frame-time was given: a windowed run takes `frameTime` per drawn frame, not the clock's
  bool fixedFrameTime = false;
  bool autoplay = false;
  /// headless only: run at real time and keep a live clock and score line on the terminal
  bool live = false;
  std::string trace;
  /// seconds of game time between two position lines in the trace; 0 = none
  double tracePositions = 0.0;
  std::optional<int> home;
  std::optional<int> away;
  /// game seconds per real second for the match clock; unset = the scene's value
  std::optional<float> transformTime;
  /// minutes of open play for the clock's 90 (2, 4, 6, 8, 10); unset = the stored setting
  std::optional<int> matchMinutes;
  /// "easy", "normal" or "hard"; empty = the stored setting
  std::string difficulty;
  /// percent; unset = the stored setting
  std::optional<int> musicVolume;
  std::optional<int> effectsVolume;
  /// "on" or "off"; empty = the stored setting
  std::string fullscreen;
  std::string vsync;
  /// frames per second at most (0: none); unset = the stored setting
  std::optional<int> frameCap;
  /// ACTION=KEY or pad.ACTION=BUTTON, in order
  std::vector<std::string> bindings;
  std::string window = "1280x720";
  /// --window was given: it wins over the size the window had when the game last closed
  bool windowGiven = false;
  std::string screenshot;
  long benchRender = 0;
  /// write what the run takes in, tick by tick, to this saved match
  std::string record;
  /// play this saved match back (its settings replace the run's)
  std::string replay;
  /// hidden: crash on purpose once crash collection is on, to check the crash report
  bool crashForTest = false;
};

/// Parses argv; on --help/--version or a bad flag prints and returns the exit code to use.
std::optional<int> parseOptions(int argc, char** argv, Options& out);
