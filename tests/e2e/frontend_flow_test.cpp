#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/animation/animation_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/resources/resources.hpp"
#include "engine/resources/texture.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/store/preference_store.hpp"
#include "engine/ui/rect_layout.hpp"
#include "game/game_systems.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The longest any one step of the flow may take on a slow software-rendered display before the
// test gives up on it; the assertions are on what the game wrote, never on how long it took.
constexpr std::chrono::seconds kPatience{90};

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

/// A child process started from an argument vector, its output going to a file; killed with
/// the object unless it has ended.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
        const fs::path& output) {
    std::vector<std::string> env;
    // A variable given here replaces the inherited one of the same name.
    auto named = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      bool replaced = false;
      for (const auto& x : extraEnv) replaced = replaced || named(x) == named(entry);
      if (!replaced) env.push_back(entry);
    }
    for (const auto& e : extraEnv) env.push_back(e);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = status;
    }
    return !exited_;
  }
  /// Waits for the end; the exit code, or -1 when it had to be killed or died of a signal.
  int finish(std::chrono::seconds patience) {
    const auto until = Clock::now() + patience;
    while (running() && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      exited_ = true;
      return -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  void terminate() {
    if (running()) ::kill(pid_, SIGTERM);
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

/// Runs a program to its end and gives its standard output.
std::string capture(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const fs::path& scratch) {
  std::error_code ec;
  fs::remove(scratch, ec);
  Child child(argv, env, scratch);
  child.finish(std::chrono::seconds(30));
  std::ifstream in(scratch);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Where the front end's controls sit on a 1280 × 720 window: the scenes are built in a world of
/// their own (no frame runs) and each control's layout is asked for its rectangle.
class Layout {
 public:
  Layout() { registerGameComponents(registry_); }

  glm::vec2 centreOf(const std::string& scene, const std::string& path) {
    const glm::vec4 r = rectOf(scene, path);
    return {r.x + r.z / 2.0f, r.y + r.w / 2.0f};
  }

  /// x, y, width, height in window pixels, y down.
  glm::vec4 rectOf(const std::string& scene, const std::string& path) {
    engine::World world;
    engine::Resources::install(world, NUTMEG_ASSET_DIR);
    engine::AnimationSystem::install(world);
    engine::AudioSystem::install(world).clips().setRoot(NUTMEG_ASSET_DIR);
    engine::PreferenceService::install(world, ":memory:");
    auto& scenes =
        engine::SceneManager::install(world, registry_, fs::path(NUTMEG_ASSET_DIR) / "scenes");
    std::string error;
    if (!scenes.loadSceneNow(scene, &error)) {
      ADD_FAILURE() << error;
      return {};
    }
    engine::GameObject* object = find(world, path);
    if (object == nullptr || object->getComponent<engine::RectLayout>() == nullptr) {
      ADD_FAILURE() << scene << ": no widget '" << path << "'";
      return {};
    }
    return object->getComponent<engine::RectLayout>()->screenRect();
  }

 private:
  static engine::GameObject* find(const engine::World& world, const std::string& path) {
    std::vector<std::string> names;
    std::stringstream parts(path);
    for (std::string n; std::getline(parts, n, '/');) names.push_back(n);
    engine::GameObject* at = nullptr;
    for (engine::GameObject* o : world.objects(true)) {
      if (o->parent() == nullptr && o->name() == names[0]) {
        at = o;
        break;
      }
    }
    for (size_t i = 1; at != nullptr && i < names.size(); ++i) {
      engine::GameObject* next = nullptr;
      for (engine::Transform* child : at->transform().children()) {
        if (child->gameObject().name() == names[i]) {
          next = &child->gameObject();
          break;
        }
      }
      at = next;
    }
    return at;
  }

  engine::ComponentRegistry registry_;
};

/// A virtual X display of the window's size, with its own number, for the life of the test.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const fs::path& log) {
    for (int n = 90 + static_cast<int>(::getpid() % 100); n < 400 && !server_; ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      name_ = ":" + std::to_string(n);
      server_ = std::make_unique<Child>(
          std::vector<std::string>{"Xvfb", name_, "-screen", "0",
                                   std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
                                   "-nolisten", "tcp"},
          std::vector<std::string>{}, log);
      const auto until = Clock::now() + std::chrono::seconds(20);
      while (Clock::now() < until && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
        if (!server_->running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!server_->running()) server_.reset();
    }
  }
  bool up() const { return server_ != nullptr; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::unique_ptr<Child> server_;
};

/// One launch of the game in its window on the virtual display, driven with xdotool, its log
/// read back as it is written.
class Launch {
 public:
  Launch(const VirtualDisplay& display, const fs::path& home, const std::string& tag)
      : display_(display),
        home_(home),
        log_(home / ("game-" + tag + ".log")),
        shots_(home / ("shot-" + tag + ".png")) {
    game_ = std::make_unique<Child>(
        std::vector<std::string>{NUTMEG_BINARY, "--window",
                                 std::to_string(kWidth) + "x" + std::to_string(kHeight), "--prefs",
                                 (home / "prefs.db").string(), "--screenshot", shots_.string()},
        env(), log_);
  }

  /// Every line the game has logged so far.
  std::string log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  /// Waits until the log holds `text` `times` times; false when the game ends or gives up first.
  bool waitFor(const std::string& text, int times = 1) {
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      if (count(text) >= times) return true;
      if (!game_->running()) return count(text) >= times;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  int count(const std::string& text) const {
    const std::string all = log();
    int n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
      ++n;
    return n;
  }

  void click(glm::vec2 at) {
    xdotool({"mousemove", "--window", window(), std::to_string(static_cast<int>(at.x)),
             std::to_string(static_cast<int>(at.y))});
    xdotool({"click", "1"});
  }
  void key(const std::string& name) {
    xdotool({"windowfocus", "--sync", window()});
    xdotool({"key", name});
  }
  void holdKey(const std::string& name, std::chrono::milliseconds howLong) {
    xdotool({"windowfocus", "--sync", window()});
    xdotool({"keydown", name});
    std::this_thread::sleep_for(howLong);
    xdotool({"keyup", name});
  }
  /// Asks the game for a screenshot (F12) and reads it once written.
  std::unique_ptr<engine::Texture> screenshot() {
    const int before = count("screenshot written to");
    key("F12");
    if (!waitFor("screenshot written to", before + 1)) return nullptr;
    const fs::path file =
        home_ / (shots_.stem().string() + "-" + std::to_string(before + 1) + ".png");
    return engine::Texture::fromFile(file, file.filename().string());
  }

  bool running() { return game_->running(); }
  int finish() { return game_->finish(std::chrono::seconds(30)); }
  void terminate() { game_->terminate(); }

 private:
  std::vector<std::string> env() const {
    return {"DISPLAY=" + display_.name(), "XDG_CONFIG_HOME=" + (home_ / "config").string(),
            "XDG_CACHE_HOME=" + (home_ / "cache").string(),
            "XDG_DATA_HOME=" + (home_ / "data").string(), "LIBGL_ALWAYS_SOFTWARE=1",
            "SDL_AUDIODRIVER=dummy",
            // In a sanitizer build the windowed game's exit leak report lists what the X11,
            // D-Bus and software GL libraries keep until they are unloaded; the game's own code
            // is leak-checked in process by the rest of the suite.
            "ASAN_OPTIONS=" + inherited("ASAN_OPTIONS") + ":detect_leaks=0"};
  }
  static std::string inherited(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  }
  const std::string& window() {
    if (window_.empty()) {
      const std::string out =
          capture({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nutmeg$"},
                  {"DISPLAY=" + display_.name()}, home_ / "xdotool.out");
      window_ = out.substr(0, out.find('\n'));
    }
    return window_;
  }
  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    capture(args, {"DISPLAY=" + display_.name()}, home_ / "xdotool.out");
  }

  const VirtualDisplay& display_;
  fs::path home_;
  fs::path log_;
  fs::path shots_;
  std::unique_ptr<Child> game_;
  std::string window_;
};

/// Mean brightness (0..255) of a pixel square around a point of a screenshot.
float brightness(const engine::Texture& shot, glm::vec2 at, int half = 6) {
  double sum = 0.0;
  int n = 0;
  for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y) {
    for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
      const unsigned char* p = &shot.pixels()[(static_cast<size_t>(y) * shot.width() + x) * 4];
      sum += (p[0] + p[1] + p[2]) / 3.0;
      ++n;
    }
  }
  return n > 0 ? static_cast<float>(sum / n) : 0.0f;
}

/// Whether two screenshots agree pixel for pixel inside a rectangle (x, y, w, h).
bool samePixels(const engine::Texture& a, const engine::Texture& b, glm::ivec4 r) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = r.y; y < r.y + r.w; ++y) {
    for (int x = r.x; x < r.x + r.z; ++x) {
      const size_t i = (static_cast<size_t>(y) * a.width() + x) * 4;
      for (int c = 0; c < 3; ++c) {
        if (a.pixels()[i + c] != b.pixels()[i + c]) return false;
      }
    }
  }
  return true;
}

TEST(FrontendFlow, APersonPlaysFromTheFirstLaunchIntoAMatchAndBack) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!onPath(tool))
      GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
  }
  montest::TempFolder home;
  VirtualDisplay display(home.path / "xvfb.log");
  ASSERT_TRUE(display.up()) << "no virtual display could be started";
  Layout layout;

  {
    Launch game(display, home.path, "first");
    ASSERT_TRUE(game.waitFor("Scene 'SCENE0_Pre_Loader' loaded")) << game.log();
    // The privacy page covers the screen, and nothing moves on until it is accepted.
    auto page = game.screenshot();
    ASSERT_NE(page, nullptr) << game.log();
    EXPECT_EQ(game.count("Scene 'TaptoPlay' loaded"), 0);
    const glm::vec2 continueAt =
        layout.centreOf("SCENE0_Pre_Loader", "Boot Canvas/Privacy Page/Privacy Continue Button");
    EXPECT_GT(brightness(*page, continueAt), 60.0f) << "the continue button is not drawn";

    game.click(continueAt);
    ASSERT_TRUE(game.waitFor("Scene 'TaptoPlay' loaded")) << game.log();
    game.click({kWidth / 2.0f, kHeight / 2.0f});
    ASSERT_TRUE(game.waitFor("Scene 'SCENE1_Main_Menu' loaded")) << game.log();
    game.click(layout.centreOf("SCENE1_Main_Menu", "Menu Canvas/Play Button"));
    ASSERT_TRUE(game.waitFor("selected_team_player = uniform_argentina (id 0)")) << game.log();

    const glm::vec2 right =
        layout.centreOf("SCENE2_Select_Player", "Select Canvas/Arrow Right Button");
    const char* steps[] = {"uniform_belgium (id 1)", "uniform_brazil (id 2)",
                           "uniform_chile (id 3)"};
    for (const char* step : steps) {
      game.click(right);
      ASSERT_TRUE(game.waitFor(std::string("selected_team_player = ") + step)) << game.log();
    }
    game.click(layout.centreOf("SCENE2_Select_Player", "Select Canvas/Next Button"));
    ASSERT_TRUE(game.waitFor("selected_team_opponent = uniform_brazil (id 2)")) << game.log();
    game.click(layout.centreOf("SCENE3_Select_Opponent", "Select Canvas/Next Button"));
    ASSERT_TRUE(game.waitFor("Scene 'SCENE4_Football_Match' loaded")) << game.log();

    // The pass key, held as a person holds it, takes the kick-off; from then on the match moves.
    game.holdKey("space", std::chrono::milliseconds(400));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto running = game.screenshot();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    auto stillRunning = game.screenshot();
    ASSERT_NE(running, nullptr);
    ASSERT_NE(stillRunning, nullptr);
    EXPECT_FALSE(samePixels(*running, *stillRunning, {0, 0, kWidth, kHeight}))
        << "the match does not move";

    // The back key opens the pause menu over the match and the clock stands still. (The camera
    // and turning players settle by a share of the way per drawn frame even while paused, so
    // the pictures are compared once they have settled, and only where the clock is.)
    const glm::vec4 clockRect = layout.rectOf("SCENE4_Football_Match", "HUD/Clock");
    const glm::ivec4 clock{static_cast<int>(clockRect.x), static_cast<int>(clockRect.y),
                           static_cast<int>(clockRect.z), static_cast<int>(clockRect.w)};
    game.key("Escape");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    auto paused = game.screenshot();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    auto stillPaused = game.screenshot();
    ASSERT_NE(paused, nullptr);
    ASSERT_NE(stillPaused, nullptr);
    const glm::vec2 resumeAt =
        layout.centreOf("SCENE4_Football_Match", "Match Menus/Pause Menu/Resume Button");
    const glm::vec2 field{kWidth * 0.25f, kHeight * 0.45f};
    EXPECT_LT(brightness(*paused, field, 40), 0.6f * brightness(*running, field, 40))
        << "the pause menu does not dim the match";
    EXPECT_GT(brightness(*paused, resumeAt), 60.0f) << "the resume button is not drawn";
    EXPECT_TRUE(samePixels(*paused, *stillPaused, clock))
        << "the clock runs on under the pause menu";

    game.click(layout.centreOf("SCENE4_Football_Match", "Match Menus/Pause Menu/Main Menu Button"));
    ASSERT_TRUE(game.waitFor("Scene 'SCENE1_Main_Menu' loaded", 2)) << game.log();
    game.click(layout.centreOf("SCENE1_Main_Menu", "Menu Canvas/Exit Button"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.click(layout.centreOf("SCENE1_Main_Menu", "Menu Canvas/Exit Panel/Exit Yes Button"));
    EXPECT_EQ(game.finish(), 0) << game.log();
    // The match's closing line gives the clock where the match was left: it had run.
    const std::string log = game.log();
    const size_t at = log.find("stopped at ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.substr(at, 16), "stopped at 00:00") << log.substr(at, 40);
  }

  {
    engine::PreferenceStore store(home.path / "prefs.db");
    EXPECT_EQ(store.getString("privacyPolicyConfirmed"), "true");
    EXPECT_EQ(store.getString("selected_team_player"), "uniform_chile");
    EXPECT_EQ(store.getInt("selected_team_player_id", -1), 3);
    EXPECT_EQ(store.getString("selected_team_opponent"), "uniform_brazil");
    EXPECT_EQ(store.getInt("selected_team_opponent_id", -1), 2);
  }

  // The second launch goes straight to the loading bar and on to the splash, untouched.
  Launch again(display, home.path, "second");
  ASSERT_TRUE(again.waitFor("Scene 'TaptoPlay' loaded")) << again.log();
  again.terminate();
  again.finish();
}

}  // namespace
