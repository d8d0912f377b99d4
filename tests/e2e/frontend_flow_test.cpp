#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "tests/e2e/e2e_support.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The longest any one step of the flow may take on a slow software-rendered display before the
// test gives up on it; the assertions are on what the game wrote, never on how long it took.
constexpr std::chrono::seconds kPatience{90};

// Where the ad layer draws on a 1280 × 720 window (its canvas is laid out at 1280 × 720).
// A stretch of the top-left banner between its title and its button, above its test-ad mark.
const glm::vec4 kTopLeftBanner{150, 5, 60, 25};
const glm::vec2 kAdClose{1204, 44};
const glm::vec2 kConsentButton{380, 470};
const glm::vec4 kCreativeMiddle{540, 300, 200, 80};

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

/// One launch of the game in its window on the virtual display, driven with xdotool and paced by
/// what the game logs: the scenes it loads, the input each frame took in and each frame shown
/// (NUTMEG_LOG=trace), never by the clock.
class Launch {
 public:
  Launch(const e2e::VirtualDisplay& display, const fs::path& home, const std::string& tag,
         const std::vector<std::string>& extraArgs = {})
      : display_(display),
        home_(home),
        log_(home / ("game-" + tag + ".log")),
        shots_(home / ("shot-" + tag + ".png")) {
    std::vector<std::string> argv{NUTMEG_BINARY,
                                  "--window",
                                  std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                  "--prefs",
                                  (home / "prefs.db").string(),
                                  "--screenshot",
                                  shots_.string()};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    game_ = std::make_unique<e2e::Child>(argv, env(), log_);
  }

  /// Every line the game has logged so far.
  std::string log() const { return e2e::readFile(log_); }
  /// Waits until the log holds `text` `times` times; false when the game ends or gives up first.
  bool waitFor(const std::string& text, int times = 1) {
    return waitUntil([&] { return count(text) >= times; });
  }
  int count(const std::string& text) const {
    const std::string all = log();
    int n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
      ++n;
    return n;
  }
  /// The frame number that ends the `nth` log line holding `text` ("... (frame N)"), once that
  /// line is there; -1 when it never comes.
  long frameOf(const std::string& text, int nth) {
    if (!waitFor(text, nth)) return -1;
    const std::string all = log();
    size_t at = std::string::npos;
    for (int i = 0; i < nth; ++i) at = all.find(text, at == std::string::npos ? 0 : at + 1);
    const size_t mark = all.find("(frame ", at);
    return mark == std::string::npos ? -1 : std::atol(all.c_str() + mark + 7);
  }
  /// Waits until the game has shown frame `frame` or a later one (a shown frame may run more
  /// than one tick, and shows the last).
  bool waitForFrame(long frame) {
    return waitUntil([&] {
      const std::string all = log();
      for (size_t at = all.rfind(" shown"); at != std::string::npos && at > 0;
           at = all.rfind(" shown", at - 1)) {
        const size_t number = all.rfind("frame ", at);
        if (number != std::string::npos && std::atol(all.c_str() + number + 6) >= frame)
          return true;
      }
      return false;
    });
  }

  /// Clicks and waits until the game has taken in the release; the frame it did, or -1.
  long click(glm::vec2 at) {
    const int before = count("input: touch 0 up");
    xdotool({"mousemove", "--window", window(), std::to_string(static_cast<int>(at.x)),
             std::to_string(static_cast<int>(at.y))});
    xdotool({"click", "1"});
    return frameOf("input: touch 0 up", before + 1);
  }
  /// Presses and releases a key (xdotool's name `key`, the game's `gameKey`); the frame that
  /// took in the press, or -1.
  long key(const std::string& key, const std::string& gameKey) {
    const int before = count("input: " + gameKey + " down");
    xdotool({"windowfocus", "--sync", window()});
    xdotool({"key", key});
    return frameOf("input: " + gameKey + " down", before + 1);
  }
  /// Presses a key and keeps it down; the frame that took in the press, or -1.
  long keyDown(const std::string& key, const std::string& gameKey) {
    const int before = count("input: " + gameKey + " down");
    xdotool({"windowfocus", "--sync", window()});
    xdotool({"keydown", key});
    return frameOf("input: " + gameKey + " down", before + 1);
  }
  void keyUp(const std::string& key) { xdotool({"keyup", key}); }
  /// Holds a key for `frames` frames, as a finger does; the frame that took in the release.
  long holdKey(const std::string& key, const std::string& gameKey, long frames) {
    const int downs = count("input: " + gameKey + " down");
    const int ups = count("input: " + gameKey + " up");
    xdotool({"windowfocus", "--sync", window()});
    xdotool({"keydown", key});
    const long down = frameOf("input: " + gameKey + " down", downs + 1);
    if (down >= 0) waitForFrame(down + frames);
    xdotool({"keyup", key});
    return frameOf("input: " + gameKey + " up", ups + 1);
  }
  /// Asks the game for a screenshot (F12) and reads it once written; `frame` gets the frame it
  /// shows.
  std::unique_ptr<engine::Texture> screenshot(long* frame = nullptr) {
    const int before = count("screenshot written to");
    xdotool({"windowfocus", "--sync", window()});
    xdotool({"key", "F12"});
    const long shown = frameOf("screenshot written to", before + 1);
    if (shown < 0) return nullptr;
    if (frame != nullptr) *frame = shown;
    const fs::path file =
        home_ / (shots_.stem().string() + "-" + std::to_string(before + 1) + ".png");
    return engine::Texture::fromFile(file, file.filename().string());
  }

  /// Coming back to the window may offer an app-open ad, as it would to a person: close it.
  void closeAppOpenAd() {
    const int opened = count("App open ad full screen content opened.");
    if (opened > count("App open ad full screen content closed.")) {
      click(kAdClose);
      waitFor("App open ad full screen content closed.", opened);
    }
  }

  bool running() { return game_->running(); }
  int finish() { return game_->finish(std::chrono::seconds(60)); }
  int stop() { return game_->stop(); }

 private:
  bool waitUntil(const std::function<bool()>& done) {
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      if (done()) return true;
      if (!game_->running()) return done();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  std::vector<std::string> env() const {
    return {"DISPLAY=" + display_.name(), "XDG_CONFIG_HOME=" + (home_ / "config").string(),
            "XDG_CACHE_HOME=" + (home_ / "cache").string(),
            "XDG_DATA_HOME=" + (home_ / "data").string(), "LIBGL_ALWAYS_SOFTWARE=1",
            "SDL_AUDIODRIVER=dummy", "NUTMEG_LOG=trace",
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
      const fs::path out = home_ / "xdotool-search.out";
      e2e::Child search({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nutmeg$"},
                        {"DISPLAY=" + display_.name()}, out);
      search.finish(kPatience);
      const std::string found = e2e::readFile(out);
      window_ = found.substr(0, found.find('\n'));
    }
    return window_;
  }
  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    e2e::Child(args, {"DISPLAY=" + display_.name()}, home_ / "xdotool.out").finish(kPatience);
  }

  const e2e::VirtualDisplay& display_;
  fs::path home_;
  fs::path log_;
  fs::path shots_;
  std::unique_ptr<e2e::Child> game_;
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

/// Mean colour (0..255 per channel) of a pixel rectangle (x, y, w, h) of a screenshot.
glm::vec3 meanColour(const engine::Texture& shot, glm::vec4 r) {
  glm::dvec3 sum(0.0);
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.w); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.z); ++x) {
      if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
      const unsigned char* p = &shot.pixels()[(static_cast<size_t>(y) * shot.width() + x) * 4];
      sum += glm::dvec3(p[0], p[1], p[2]);
      ++n;
    }
  }
  return n > 0 ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(0.0f);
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
    if (!e2e::onPath(tool))
      GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
  }
  montest::TempFolder home;
  e2e::VirtualDisplay display(kWidth, kHeight, home.path / "xvfb.log");
  ASSERT_TRUE(display.up()) << "no virtual display could be started";
  Layout layout;
  // Every ad request fills, so the ads the flow expects always come.
  fs::create_directories(home.path / "config" / "nutmeg");
  std::ofstream(home.path / "config" / "nutmeg" / "settings.json")
      << R"({"adNetwork": {"fillRate": 1.0}})";

  {
    Launch game(display, home.path, "first");
    ASSERT_TRUE(game.waitFor("Scene 'SCENE0_Pre_Loader' loaded")) << game.log();
    // The window sounds through the mixer library, which the game opens as the window goes up.
    EXPECT_EQ(game.count("Audio: SDL_mixer on the 'dummy' driver"), 1) << game.log();
    // The consent form comes first, above the privacy page; the consent button answers it.
    ASSERT_TRUE(game.waitFor("Consent form shown.")) << game.log();
    auto form = game.screenshot();
    ASSERT_NE(form, nullptr) << game.log();
    EXPECT_GT(brightness(*form, kConsentButton), 60.0f) << "the consent button is not drawn";
    game.click(kConsentButton);
    ASSERT_TRUE(game.waitFor("Consent form answered: consent")) << game.log();
    // The privacy page covers the screen, and nothing moves on until it is accepted.
    auto page = game.screenshot();
    ASSERT_NE(page, nullptr) << game.log();
    EXPECT_EQ(game.count("Scene 'TaptoPlay' loaded"), 0);
    const glm::vec2 continueAt =
        layout.centreOf("SCENE0_Pre_Loader", "Boot Canvas/Privacy Page/Privacy Continue Button");
    EXPECT_GT(brightness(*page, continueAt), 60.0f) << "the continue button is not drawn";

    game.click(continueAt);
    ASSERT_TRUE(game.waitFor("Scene 'TaptoPlay' loaded")) << game.log();
    // The splash's app-open ad covers it; a person closes it with its close button.
    ASSERT_TRUE(game.waitFor("App open ad full screen content opened.")) << game.log();
    game.click(kAdClose);
    ASSERT_TRUE(game.waitFor("App open ad full screen content closed.")) << game.log();
    // Then the top banners show on the splash, in their creative's blue, marked as test ads.
    ASSERT_TRUE(game.waitFor("Banner view loaded an ad with response", 2)) << game.log();
    auto splash = game.screenshot();
    ASSERT_NE(splash, nullptr);
    const glm::vec3 banner = meanColour(*splash, kTopLeftBanner);
    EXPECT_GT(banner.z, banner.x + 40.0f) << "no blue banner at the top left";
    EXPECT_GT(banner.z, 90.0f) << "no blue banner at the top left";
    game.click({kWidth / 2.0f, kHeight / 2.0f});
    ASSERT_TRUE(game.waitFor("Scene 'SCENE1_Main_Menu' loaded")) << game.log();

    // The sponsored button opens an interstitial over the menu; its close button closes it.
    game.click(layout.centreOf("SCENE1_Main_Menu", "Menu Canvas/Sponsor Button"));
    ASSERT_TRUE(game.waitFor("Interstitial ad full screen content opened.")) << game.log();
    auto advert = game.screenshot();
    ASSERT_NE(advert, nullptr);
    const glm::vec3 creative = meanColour(*advert, kCreativeMiddle);
    EXPECT_GT(creative.x, creative.z + 40.0f) << "no orange interstitial creative";
    EXPECT_LT(brightness(*advert, {40.0f, 700.0f}), 30.0f) << "no dark layer around the creative";
    game.click(kAdClose);
    ASSERT_TRUE(game.waitFor("Interstitial ad full screen content closed.")) << game.log();
    auto menuAgain = game.screenshot();
    ASSERT_NE(menuAgain, nullptr);
    EXPECT_GT(brightness(*menuAgain, {40.0f, 700.0f}), 30.0f) << "the ad layer stayed up";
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
    game.closeAppOpenAd();
    const long released = game.holdKey("space", "Space", 24);
    ASSERT_GE(released, 0) << game.log();
    ASSERT_TRUE(game.waitForFrame(released + 90)) << game.log();
    long shown = -1;
    auto running = game.screenshot(&shown);
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(game.waitForFrame(shown + 60)) << game.log();
    auto stillRunning = game.screenshot();
    ASSERT_NE(stillRunning, nullptr);
    EXPECT_FALSE(samePixels(*running, *stillRunning, {0, 0, kWidth, kHeight}))
        << "the match does not move";

    // The back key opens the pause menu over the match and the clock stands still. (The camera
    // and turning players settle by a share of the way per drawn frame even while paused, so
    // the pictures are compared once they have settled, and only where the clock is.)
    const glm::vec4 clockRect = layout.rectOf("SCENE4_Football_Match", "HUD/Clock");
    const glm::ivec4 clock{static_cast<int>(clockRect.x), static_cast<int>(clockRect.y),
                           static_cast<int>(clockRect.z), static_cast<int>(clockRect.w)};
    game.closeAppOpenAd();
    const long backAt = game.key("Escape", "Escape");
    ASSERT_GE(backAt, 0) << game.log();
    ASSERT_TRUE(game.waitForFrame(backAt + 180)) << game.log();
    auto paused = game.screenshot(&shown);
    ASSERT_NE(paused, nullptr);
    ASSERT_TRUE(game.waitForFrame(shown + 120)) << game.log();
    auto stillPaused = game.screenshot();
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
    // The exit panel opens in the frame that takes in the click.
    const long exitAt = game.click(layout.centreOf("SCENE1_Main_Menu", "Menu Canvas/Exit Button"));
    ASSERT_GE(exitAt, 0) << game.log();
    ASSERT_TRUE(game.waitForFrame(exitAt + 2)) << game.log();
    game.click(layout.centreOf("SCENE1_Main_Menu", "Menu Canvas/Exit Panel/Exit Yes Button"));
    EXPECT_EQ(game.finish(), 0) << game.log();
    // The match's closing line gives the clock where the match was left: it had run.
    const std::string log = game.log();
    const size_t at = log.find("stopped at ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.substr(at, 16), "stopped at 00:00") << log.substr(at, 40);
    // Every clip the menus and the match played was decoded by the mixer.
    EXPECT_EQ(game.count("cannot be decoded"), 0) << log;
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
  EXPECT_EQ(again.count("Consent form shown."), 0) << "the consent form came back";
  // SIGTERM ends the run as closing the window does.
  EXPECT_EQ(again.stop(), 0) << again.log();
}

// A match played to full time and left through the result menu: the front end runs at full
// pace again, so the team screen's preview player turns between two pictures.
TEST(FrontendFlow, AfterAFinishedMatchTheTeamScreensPreviewPlayerTurns) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!e2e::onPath(tool))
      GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
  }
  montest::TempFolder home;
  e2e::VirtualDisplay display(kWidth, kHeight, home.path / "xvfb.log");
  ASSERT_TRUE(display.up()) << "no virtual display could be started";
  Layout layout;
  // The clock runs so fast that the match is over after a few seconds of open play; the pass
  // key held all along takes every kick-off and restart of the local side at once.
  Launch game(display, home.path, "finished",
              {"--scene", "SCENE4_Football_Match", "--seed", "3", "--transform-time", "3000"});
  ASSERT_TRUE(game.waitFor("Scene 'SCENE4_Football_Match' loaded")) << game.log();
  ASSERT_GE(game.keyDown("space", "Space"), 0) << game.log();
  // The three result menus put their main-menu button at the same place, where nothing of the
  // match lies: it is pressed until full time has put a menu under it. The scene changes at
  // the end of the frame that took the press in.
  const glm::vec2 mainMenu =
      layout.centreOf("SCENE4_Football_Match", "Match Menus/Win Menu/Main Menu Button");
  for (int presses = 0; presses < 3000 && game.count("Scene 'SCENE1_Main_Menu' loaded") == 0;
       ++presses) {
    const long at = game.click(mainMenu);
    ASSERT_GE(at, 0) << game.log();
    ASSERT_TRUE(game.waitForFrame(at + 1)) << game.log();
  }
  game.keyUp("space");
  ASSERT_GT(game.count("Scene 'SCENE1_Main_Menu' loaded"), 0) << game.log();
  game.click(layout.centreOf("SCENE1_Main_Menu", "Menu Canvas/Play Button"));
  ASSERT_TRUE(game.waitFor("Scene 'SCENE2_Select_Player' loaded")) << game.log();
  long shown = -1;
  auto first = game.screenshot(&shown);
  ASSERT_NE(first, nullptr) << game.log();
  ASSERT_TRUE(game.waitForFrame(shown + 20)) << game.log();
  auto later = game.screenshot();
  ASSERT_NE(later, nullptr) << game.log();
  EXPECT_FALSE(samePixels(*first, *later, {0, 0, kWidth, kHeight}))
      << "the preview player stands still after the match";
}

}  // namespace
