#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/store/preference_store.hpp"

namespace engine {

/// A saved or played-back match that cannot be used: the message names the file, the line and
/// what is wrong with it, or what differs from this build.
class SavedMatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a run took in, tick by tick, and what it started from: enough to play the run again and
/// get the same game, byte for byte. The rules depend on nothing else: the seed, the settings
/// and the store they start from, the keys, sticks and touches the devices fed, the overlay's
/// screen size, and the tick on which each answer from another thread (the ad network, the
/// services) ran.
///
/// On disk, one JSON array per line (docs/saved-match.md):
///   ["nutmeg-saved-match", 1]                      the format and its version, first
///   ["build", "<id>"]                              the build that recorded it
///   ["set", "<name>", "<value>"]                   the run's settings, one per line
///   ["pref", "<key>", 3] / ["pref", "<key>", "s"]  the store as the run found it
///   ["tick", 120, "key", 3, true]                  a key's number went down (false: up)
///   ["tick", 120, "axis", "Horizontal", -0.5]      a gamepad stick value, raw
///   ["tick", 120, "touch-begin", 0, 640, 360]      also touch-move and touch-end (pixels)
///   ["tick", 120, "touch-end-in-place", 0]         also touch-cancel
///   ["tick", 120, "release-all"]                   the window lost focus
///   ["tick", 120, "screen", 1280, 720]             the overlay's size from this tick on
///   ["tick", 120, "answers", ["", "ads"]]          the sources of the callbacks the tick ran
///   ["end", 17000, "<checksum>"]                   the ticks run; FNV-1a 64 of every line before
/// Ticks never go back. A file without its end line (a run that did not finish writing it) or
/// whose checksum does not match is refused whole, so nothing is half-played.
struct SavedMatch {
  static constexpr int kVersion = 1;
  static constexpr std::string_view kFormat = "nutmeg-saved-match";

  struct Tick {
    std::vector<InputEvent> input;
    /// the screen size set on this tick, pixels; 0 when it did not change
    int screenWidth = 0;
    int screenHeight = 0;
    /// the sources of the main-thread callbacks the tick ran, when any had one
    bool hasAnswers = false;
    std::vector<std::string> answers;
  };

  std::string build;
  std::vector<std::pair<std::string, std::string>> settings;
  std::map<std::string, PreferenceStore::Value, std::less<>> store;
  std::map<unsigned long, Tick> ticks;
  unsigned long tickCount = 0;

  /// The setting's value; null when the file has none by that name.
  const std::string* setting(std::string_view name) const;

  /// Reads a saved match from its bytes; `name` is the file's name for the messages. Throws
  /// SavedMatchError naming the line and the field at the first fault.
  static SavedMatch parse(std::string_view bytes, const std::string& name);
  /// Reads the file (refused when it is larger than kMaxFileBytes).
  static SavedMatch load(const std::filesystem::path& file);
  static constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;
};

/// Writes a saved match as the run goes: the header first, then each tick's lines as they
/// happen, and the end line when the run is over. Lines are flushed as they are written, so a
/// run that dies leaves a file without its end line, which is then refused.
class SavedMatchWriter {
 public:
  /// Throws SavedMatchError when the file cannot be opened for writing.
  SavedMatchWriter(std::filesystem::path file, const std::string& build,
                   const std::vector<std::pair<std::string, std::string>>& settings,
                   const std::map<std::string, PreferenceStore::Value, std::less<>>& store);

  void input(unsigned long tick, const InputEvent& event);
  void screen(unsigned long tick, int width, int height);
  void answers(unsigned long tick, const std::vector<std::string>& sources);
  /// Writes the end line; false (and a message in `error`) when the file could not be written.
  bool finish(unsigned long tickCount, std::string& error);
  /// Writes, to another file, what is written so far ended after `tickCount` ticks: a saved
  /// match of the run up to now, while this one goes on. False, with `error`, on a fault.
  bool copyEnded(const std::filesystem::path& to, unsigned long tickCount, std::string& error);
  const std::filesystem::path& file() const { return file_; }

 private:
  void line(const std::string& text);
  std::string endLine(unsigned long tickCount) const;

  std::filesystem::path file_;
  std::ofstream out_;
  std::uint64_t checksum_;
};

}  // namespace engine
