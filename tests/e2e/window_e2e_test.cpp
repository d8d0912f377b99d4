#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/screenshot.hpp"
#include "tests/e2e/e2e_support.hpp"
#include "tests/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

struct ProcessResult {
  int exitCode = -1;
  std::string output;
};

// Runs a shell command line, collecting what it prints on both streams.
ProcessResult runCommand(const std::string& command) {
  ProcessResult r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(WindowlessRun, SaysThereIsNoDisplayAndHowToPlayInstead) {
  const test_support::TempFolder folder("nutmeg_nodisplay");
  const ProcessResult r = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                                     std::string(NUTMEG_BINARY) + "' --prefs '" +
                                     (folder.path / "prefs.db").string() + "'");
  EXPECT_NE(r.exitCode, 0);
  std::istringstream lines(r.output);
  std::string line;
  int count = 0;
  std::string said;
  while (std::getline(lines, line)) {
    if (line.find("nutmeg:") == 0) {
      ++count;
      said = line;
    }
  }
  EXPECT_EQ(count, 1) << r.output;
  EXPECT_NE(said.find("display"), std::string::npos) << said;
  EXPECT_NE(said.find("--headless"), std::string::npos) << said;
  EXPECT_NE(said.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << said;
}

// Colour classes that survive the sun and the ambient light (a surface shows between about
// half and all of its colour).
bool grass(glm::u8vec4 p) { return p.y > 90 && p.y > p.x * 1.3f && p.y > p.z * 1.5f; }
bool chalk(glm::u8vec4 p) { return p.x > 185 && p.y > 185 && p.z > 185; }
bool chileRed(glm::u8vec4 p) { return p.x > 90 && p.x > 2.2f * p.y && p.x > 2.2f * p.z; }
bool franceBlue(glm::u8vec4 p) { return p.z > 70 && p.z > 1.7f * p.x && p.z > 1.4f * p.y; }
// The marker's thin ring blends into the grass: yellow, far less blue than the grass, red and
// green about even.
bool markerYellow(glm::u8vec4 p) {
  return p.x > 110 && p.y > 100 && p.z < 45 && p.x > p.y * 0.85f && p.y > p.x * 0.7f;
}
bool dark(glm::u8vec4 p) { return p.x + p.y + p.z < 150; }
bool light(glm::u8vec4 p) { return p.x > 170 && p.y > 170 && p.z > 170; }

// A part of the picture, as fractions of its width and height.
struct Area {
  float x0, y0, x1, y1;
};

struct Count {
  int pixels = 0;
  float meanX = 0.0f;
};

Count count(const engine::Screenshot& s, Area a, const std::function<bool(glm::u8vec4)>& is) {
  Count c;
  double sumX = 0.0;
  for (int y = int(a.y0 * s.height); y < int(a.y1 * s.height); ++y) {
    for (int x = int(a.x0 * s.width); x < int(a.x1 * s.width); ++x) {
      if (!is(s.pixel(x, y))) continue;
      ++c.pixels;
      sumX += x;
    }
  }
  if (c.pixels > 0) c.meanX = float(sumX / c.pixels) / float(s.width);
  return c;
}

// The match between the score line at the top and the controls at the bottom.
constexpr Area kPitchView{0.0f, 0.15f, 1.0f, 0.62f};

struct TraceLine {
  long frame = -1;
  std::string text;
};

std::vector<TraceLine> readTrace(const fs::path& file) {
  std::vector<TraceLine> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto at = line.find("\"frame\":");
    if (at == std::string::npos) continue;
    out.push_back(TraceLine{std::atol(line.c_str() + at + 8), line});
  }
  return out;
}

// Who the ball lets the person steer in a frame: the last "control" event up to it.
std::string steeredAt(const std::vector<TraceLine>& trace, long frame) {
  std::string who;
  for (const TraceLine& t : trace) {
    if (t.frame > frame) break;
    const auto ev = t.text.find("\"ev\":\"control\"");
    if (ev == std::string::npos) continue;
    const auto name = t.text.find("\"player\":", ev);
    who = name == std::string::npos ? "" : t.text.substr(name + 9);
  }
  return who;
}

// What one session in the window left behind.
struct Session {
  fs::path out;
  int exitCode = -1;
  std::string output;
  std::map<std::string, long> frames;
  std::map<std::string, engine::Screenshot> shots;
  std::vector<TraceLine> trace;
};

// Plays the game in a window on a virtual X display, driven by key presses as a person plays
// it (tests/e2e/drive_window.sh). The display is ended before the session is judged, and must
// have cleaned up after itself.
Session playInWindow() {
  Session s;
  s.out = test_support::makeUniqueFolder("nutmeg_window");
  const fs::path script =
      fs::path(NUTMEG_ASSET_DIR).parent_path() / "tests" / "e2e" / "drive_window.sh";
  {
    e2e::VirtualDisplay display(1280, 800, s.out / "xvfb.log");
    if (!display.up()) {
      s.output = "no virtual display could be started: " + e2e::readFile(s.out / "xvfb.log");
      return s;
    }
    const fs::path output = s.out / "drive.out";
    s.exitCode = e2e::Child({"bash", script.string(), NUTMEG_BINARY, s.out.string()},
                            {"DISPLAY=" + display.name()}, output)
                     .finish(std::chrono::seconds(500));
    s.output = e2e::readFile(output);
    const std::string number = display.name().substr(1);
    EXPECT_TRUE(display.stop()) << "the virtual display did not end when asked";
    EXPECT_FALSE(fs::exists("/tmp/.X" + number + "-lock")) << "the display left its lock file";
    EXPECT_FALSE(fs::exists("/tmp/.X11-unix/X" + number)) << "the display left its socket";
  }
  std::ifstream in(s.out / "frames.txt");
  std::string name;
  long frame = 0;
  while (in >> name >> frame) s.frames[name] = frame;
  for (const char* shot : {"kickoff", "playing", "steered"}) {
    const fs::path file = s.out / (std::string(shot) + ".png");
    if (fs::exists(file)) s.shots[shot] = engine::Screenshot::readPng(file);
  }
  s.trace = readTrace(s.out / "trace.jsonl");
  return s;
}

// One session, judged on the pictures it showed and on its trace. (One test, so that one
// virtual display and one game serve every check.)
TEST(WindowSession, KickOffAndSteeringAsAPersonPlaysThem) {
  if (!e2e::onPath("Xvfb") || !e2e::onPath("xdotool")) {
    GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/install-deps installs them)";
  }
  if (!fs::exists(fs::path(NUTMEG_ASSET_DIR) / "scenes" / "SCENE4_Football_Match.json")) {
    GTEST_SKIP() << "the match scene is not among the assets yet";
  }
  Session session = playInWindow();
  ASSERT_EQ(session.exitCode, 0) << session.output << "\n(left in " << session.out << ")";
  ASSERT_EQ(session.shots.size(), 3u) << "left in " << session.out;

  {
    SCOPED_TRACE("the kick-off picture: pitch, kits, ball, marker");
    const engine::Screenshot& s = session.shots["kickoff"];
    const int view =
        int((kPitchView.x1 - kPitchView.x0) * s.width * (kPitchView.y1 - kPitchView.y0) * s.height);
    EXPECT_GT(count(s, kPitchView, grass).pixels, view / 2) << "the pitch's green";
    EXPECT_GT(count(s, kPitchView, chalk).pixels, 300) << "the lines";
    EXPECT_GT(count(s, kPitchView, chileRed).pixels, 60) << "the local side's red kit";
    EXPECT_GT(count(s, kPitchView, franceBlue).pixels, 60) << "the visiting side's blue kit";
    // The camera looks at the ball on the centre spot: its black patches and its shadow.
    EXPECT_GT(count(s, {0.47f, 0.44f, 0.53f, 0.56f}, dark).pixels, 5) << "the ball and its shadow";
    EXPECT_GT(count(s, {0.4f, 0.35f, 0.6f, 0.65f}, markerYellow).pixels, 8)
        << "the marker under the kicker";
  }
  {
    SCOPED_TRACE("the overlay over it: clock, flags, stick, controls");
    const engine::Screenshot& s = session.shots["kickoff"];
    EXPECT_GT(count(s, {0.4f, 0.0f, 0.6f, 0.09f}, light).pixels, 40) << "the clock";
    // Chile's flag on the left, France's on the right of the score line.
    EXPECT_GT(count(s, {0.2f, 0.0f, 0.45f, 0.15f}, chileRed).pixels, 80) << "the local flag";
    EXPECT_GT(count(s, {0.55f, 0.0f, 0.8f, 0.15f}, franceBlue).pixels, 80) << "the visiting flag";
    EXPECT_GT(count(s, {0.0f, 0.62f, 0.25f, 1.0f}, light).pixels, 400) << "the stick";
    EXPECT_GT(count(s, {0.7f, 0.7f, 0.85f, 1.0f}, franceBlue).pixels, 800) << "the pass control";
    EXPECT_GT(count(s, {0.85f, 0.7f, 1.0f, 1.0f}, chileRed).pixels, 800) << "the shot control";
  }
  {
    SCOPED_TRACE("Space kicks off, the right arrow steers to the right");
    long playing = -1;
    for (const TraceLine& t : session.trace) {
      if (t.text.find("\"to\":\"PLAYING\"") != std::string::npos) {
        playing = t.frame;
        break;
      }
    }
    EXPECT_GE(playing, 0) << "the trace never shows PLAYING";
    EXPECT_GT(playing, session.frames["kickoff"]) << "play started before Space was pressed";
    EXPECT_LE(playing, session.frames["playing"]);

    const std::string before = steeredAt(session.trace, session.frames["playing"]);
    const std::string after = steeredAt(session.trace, session.frames["steered"]);
    EXPECT_FALSE(before.empty()) << "nobody was steered";
    EXPECT_EQ(before, after) << "the steered player changed while the arrow was held";
    const Count was = count(session.shots["playing"], kPitchView, markerYellow);
    const Count is = count(session.shots["steered"], kPitchView, markerYellow);
    EXPECT_GT(was.pixels, 3) << "no marker when play started";
    EXPECT_GT(is.pixels, 3) << "no marker after steering";
    EXPECT_GT(is.meanX - was.meanX, 0.04f)
        << "the marker went from " << was.meanX << " to " << is.meanX << " of the width";
  }
  // A failed check leaves the pictures and the trace behind to look at.
  if (!HasFailure()) fs::remove_all(session.out);
}

}  // namespace
