/*
 * Turns the command line into an Options value and refuses bad values before a run starts.
 * parseOptions binds the flags to fields of the caller's Options, so a flag that is not given
 * leaves its field's default in place. The two checkers follow CLI11's convention: an empty text
 * accepts the value, and any other text is the error, which CLI11 throws as a ParseError out of
 * parse. The caller goes on with the run only when no exit code comes back.
 */
#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <cmath>
#include <regex>
#include <string>

#include "match/team_list.hpp"

namespace {

// CLI11's ranges let NaN through (every comparison with it is false): a number must be finite
// and inside the range.
CLI::Validator finiteIn(double low, double high) {
  return CLI::Validator(
      [low, high](const std::string& text) {
        double value = 0.0;
        size_t used = 0;
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
          // stod throws for text without a number and for one too large for a double; 0 then
          // differs from the text's length, which refuses it. Empty text has length 0 as well and
          // falls to the range test instead: value is still 0.0, below each low passed in this
          // file.
          used = 0;
        }
        // Text left over after the number is refused: "1.5s" reads as 1.5 with used at 3, but has
        // 4 characters.
        if (used != text.size() || !std::isfinite(value) || value < low || value > high) {
          return "expected a number from " + CLI::detail::to_string(low) + " to " +
                 CLI::detail::to_string(high);
        }
        return std::string();
      },
      "FINITE in [" + CLI::detail::to_string(low) + " - " + CLI::detail::to_string(high) + "]");
}

// WxH and nothing after it, each side from 64 to 16384 pixels.
std::string checkWindowSize(const std::string& text) {
  std::smatch m;
  // The pattern is tested first, because the groups that stoi reads exist only after a match; at
  // most five digits keep stoi inside int. 1280x720 passes, 1280x720p fails the pattern and 32x720
  // fails the lower bound.
  if (!std::regex_match(text, m, std::regex("([0-9]{1,5})x([0-9]{1,5})")) || std::stoi(m[1]) < 64 ||
      std::stoi(m[2]) < 64 || std::stoi(m[1]) > 16384 || std::stoi(m[2]) > 16384) {
    return std::string("expected WxH from 64x64 to 16384x16384, for example 1280x720");
  }
  return std::string();
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
  CLI::App app{"Nutmeg: arcade football between national teams"};
  app.set_version_flag("--version", std::string("nutmeg ") + NUTMEG_VERSION);
  app.add_flag("--headless", out.headless, "Run without a window or sound, at a fixed frame time");
  app.add_option("--frames", out.frames, "Stop after this many frames (0: no limit)")
      ->check(CLI::Range(0L, 2000000000L));
  app.add_option("--seed", out.seed, "Seed of the random source (default: from the clock, logged)");
  app.add_option("--scene", out.scene, "Start in this scene instead of the boot scene");
  app.add_option("--prefs", out.prefs,
                 "Preference store file (default: $XDG_DATA_HOME/nutmeg/prefs.db)");
  app.add_option("--assets", out.assets, "Asset folder (default: the source tree's assets/)");
  CLI::Option* frameTime =
      app.add_option("--frame-time", out.frameTime,
                     "Seconds per frame: headless, or windowed without following the clock")
          ->check(finiteIn(0.001, 0.3333));
  app.add_flag("--autoplay", out.autoplay, "A built-in player steers the local side through input");
  app.add_flag("--live", out.live,
               "Headless: play at real time with a live clock and score line on the terminal");
  app.add_option("--trace", out.trace, "Write the match events as JSON lines to this file");
  app.add_option("--trace-positions", out.tracePositions,
                 "Also trace the ball, the keepers and the steered player every this many seconds")
      ->check(finiteIn(0.001, 3600.0));
  // The upper bound follows the size of kTeams; the 0-15 in the help texts does not, and has to be
  // changed by hand with the table.
  app.add_option("--home", out.home, "Local team id (0-15), stored as the selection screens do")
      ->check(CLI::Range(0, static_cast<int>(kTeams.size()) - 1));
  app.add_option("--away", out.away, "Visiting team id (0-15)")
      ->check(CLI::Range(0, static_cast<int>(kTeams.size()) - 1));
  app.add_option("--transform-time", out.transformTime,
                 "Game seconds per real second of the match clock")
      ->check(finiteIn(1.0, 10000.0));
  app.add_option("--window", out.window, "Window size WxH")->check(checkWindowSize);
  app.add_option("--screenshot", out.screenshot, "Render, write a PNG of the last frame and exit");
  app.add_option("--bench-render", out.benchRender, "Render N frames and print frame-time figures")
      ->check(CLI::Range(0L, 2000000000L));
  // The empty group keeps this flag out of the --help listing.
  app.add_flag("--crash-for-test", out.crashForTest, "Crash on purpose once crash reports are on")
      ->group("");
  try {
    app.parse(argc, argv);
    // Known only after parsing, and told by the flag's presence, not its value: --frame-time with
    // the default's own value still counts.
    out.fixedFrameTime = frameTime->count() > 0;
  } catch (const CLI::ParseError& e) {
    // exit prints the help, the version or the error; its code is 0 for the first two and non-zero
    // for a bad flag.
    return app.exit(e);
  }
  return std::nullopt;
}
