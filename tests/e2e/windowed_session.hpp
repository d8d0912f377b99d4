#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animation_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/sdl_mixer_audio_backend.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/font.hpp"
#include "engine/render/frame_capture.hpp"
#include "engine/render/overlay_layer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/window.hpp"
#include "engine/resources/resource_error.hpp"
#include "engine/resources/resources.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/scene_error_screen.hpp"
#include "game/game_systems.hpp"
#include "match/match_trace.hpp"
#include "platform/local_consent.hpp"
#include "platform/simulated_ad_network.hpp"
#include "presentation/scorer_time_hud.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

namespace e2e {

/// An environment variable set for the life of the object, the old value back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

/// The game's folders under a test's own temporary folder, software GL and no sound device.
struct Home {
  montest::TempFolder folder;
  ScopedEnv cache{"XDG_CACHE_HOME", (folder.path / "cache").string()};
  ScopedEnv config{"XDG_CONFIG_HOME", (folder.path / "config").string()};
  ScopedEnv data{"XDG_DATA_HOME", (folder.path / "data").string()};
  ScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

/// What a windowed session has besides the scenes.
struct SessionWith {
  /// the simulated ad network (answering in step with the frames) and the consent of a player
  /// in the EEA, as the game's own run has them
  bool ads = false;
  /// sound through the mixer, on the driver SDL_AUDIODRIVER names
  bool sound = false;
};

/// The game in a window of SDL's offscreen driver, in this process: the world wired as the
/// application wires it, each frame drawn (3D, bars, widgets) and the finished picture kept.
/// Input reaches it only as SDL events (mouse presses on a widget's place, keys), pushed into
/// the window's queue the way a person's presses arrive. Frames run at the fixed 1/60 s; a
/// wait is a number of frames with a condition, never a span of the wall clock.
class WindowedSession {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  using With = SessionWith;

  /// Null, with the reason in `why`, when this machine cannot open an offscreen GL window.
  static std::unique_ptr<WindowedSession> open(glm::ivec2 size, const std::filesystem::path& home,
                                               std::string& why, With with = With{}) {
    const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    engine::WindowSettings settings;
    settings.width = size.x;
    settings.height = size.y;
    settings.hidden = true;
    settings.vsync = false;
    settings.samples = 0;
    settings.resizable = false;
    try {
      auto window = engine::Window::open(settings);
      return std::unique_ptr<WindowedSession>(new WindowedSession(std::move(window), home, with));
    } catch (const std::exception& e) {
      why = e.what();
      return nullptr;
    }
  }

  engine::World& world() { return *world_; }
  engine::SceneManager& scenes() { return *scenes_; }
  engine::PreferenceStore& store() { return engine::PreferenceService::of(*world_); }
  glm::ivec2 size() const { return window_->drawableSize(); }
  /// The picture of the last frame, as the player saw it.
  const engine::Screenshot& picture() const { return picture_; }

  void frame() {
    overlay_->setScreenSize(window_->drawableSize());
    world_->frame(kFrame);
    overlay_->render();
    capture_->deliver(window_->drawableSize());
    picture_ = engine::Screenshot::capture(window_->drawableSize());
    window_->swap();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  /// Runs frames until `done` holds, at most `limit` of them; whether it came to hold.
  bool runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  /// Runs frames until the log holds `text` `times` times.
  bool waitForLog(const std::string& text, int times = 1, int limit = 3000) {
    return runUntil([&] { return logCount(text) >= times; }, limit);
  }
  int logCount(const std::string& text) const {
    int n = 0;
    for (const std::string& l : log_.lines()) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  const std::vector<std::string>& log() const { return log_.lines(); }

  /// The object at a path of names from a root ("Menu Canvas/Play Button"), shown or not.
  engine::GameObject* find(const std::string& path) const {
    engine::GameObject* at = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string name =
          path.substr(start, slash == std::string::npos ? slash : slash - start);
      engine::GameObject* next = nullptr;
      for (engine::GameObject* o : world_->objects(true)) {
        if (o->name() == name && o->parent() == at) {
          next = o;
          break;
        }
      }
      at = next;
      if (at == nullptr || slash == std::string::npos) break;
      start = slash + 1;
    }
    return at;
  }
  /// A press and release of the left mouse button at the middle of the widget at `path`.
  bool click(const std::string& path) {
    engine::GameObject* o = find(path);
    const auto* r = o != nullptr ? o->getComponent<engine::RectLayout>() : nullptr;
    if (r == nullptr) return false;
    const glm::vec4 rect = r->screenRect();
    mouse(SDL_MOUSEBUTTONDOWN, rect.x + rect.z / 2.0f, rect.y + rect.w / 2.0f);
    frame();
    mouse(SDL_MOUSEBUTTONUP, rect.x + rect.z / 2.0f, rect.y + rect.w / 2.0f);
    frame();
    return true;
  }
  /// A key pressed for one frame and let go.
  void key(SDL_Scancode scancode) {
    keyEvent(SDL_KEYDOWN, scancode);
    frame();
    keyEvent(SDL_KEYUP, scancode);
    frame();
  }

  ~WindowedSession() {
    // The renderer's GL objects go with the world, while the window's context still lives.
    world_.reset();
    window_.reset();
  }

 private:
  WindowedSession(std::unique_ptr<engine::Window> window, const std::filesystem::path& home,
                  With with)
      : window_(std::move(window)) {
    registerGameComponents(registry_);
    world_ = std::make_unique<engine::World>();
    engine::World& w = *world_;
    w.random().reseed(5);
    GameSystemsOptions options;
    options.assets = NUTMEG_ASSET_DIR;
    options.prefs = home / "prefs.db";
    if (with.sound) options.audio = engine::SdlMixerAudioBackend::open();
    if (with.ads) {
      options.afterStore = [](engine::World& world, const GameSystems&) {
        platform::SimulatedAdNetwork::install(world, platform::AdNetworkSettings{});
        platform::LocalConsentInformation::install(world, "EEA");
      };
    }
    installGameSystems(w, std::move(options)).input.setDevice(window_.get());
    engine::Renderer& renderer = engine::Renderer::install(w, *window_);
    std::unique_ptr<engine::Font> font;
    try {
      font = engine::Font::fromFile(engine::Font::kDefaultFile);
    } catch (const engine::ResourceError&) {
    }
    overlay_ = &engine::OverlayLayer::install(w, std::move(font));
    overlay_->canvas().setViewSource([&renderer] { return renderer.cameraView().viewProjection; });
    capture_ = &engine::FrameCapture::install(w);
    scenes_ = &engine::SceneManager::install(w, registry_,
                                             std::filesystem::path(NUTMEG_ASSET_DIR) / "scenes");
    scene_error_screen::install(w);
  }

  void mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    SDL_PushEvent(&e);
  }
  void keyEvent(Uint32 type, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&e);
  }

  montest::LogCapture log_;
  engine::ComponentRegistry registry_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::World> world_;
  engine::OverlayLayer* overlay_ = nullptr;
  engine::FrameCapture* capture_ = nullptr;
  engine::SceneManager* scenes_ = nullptr;
  engine::Screenshot picture_;
};

/// Starts the game at its first scene, as a launch does, and runs until the boot scene is drawn.
inline ::testing::AssertionResult boot(WindowedSession& s) {
  std::string error;
  if (!s.scenes().loadSceneNow(0, &error)) return ::testing::AssertionFailure() << error;
  if (!s.waitForLog("Scene 'SCENE0_Pre_Loader' loaded"))
    return ::testing::AssertionFailure() << "the boot scene never loaded";
  s.frames(2);
  return ::testing::AssertionSuccess();
}

/// Whether the object at `path` is there and shown.
inline bool active(WindowedSession& s, const std::string& path) {
  engine::GameObject* o = s.find(path);
  return o != nullptr && o->activeInHierarchy();
}

/// Presses a widget and runs on until the scene it leads to has loaded for the `times`-th time,
/// and a frame of it is drawn.
inline void pressInto(WindowedSession& s, const std::string& widget, const std::string& scene,
                      int times = 1) {
  ASSERT_TRUE(s.click(widget)) << widget;
  ASSERT_TRUE(s.waitForLog("Scene '" + scene + "' loaded", times)) << scene;
  s.frames(2);
}

/// Once the `matchNumber`-th match has loaded, runs its clock fast (the built-in player plays)
/// until the result shows; whether it did.
inline bool playToFullTime(WindowedSession& s, int matchNumber) {
  if (!s.waitForLog("Scene 'SCENE4_Football_Match' loaded", matchNumber)) return false;
  s.frame();
  for (ScorerTimeHUD* clock : s.world().findObjectsOfType<ScorerTimeHUD>(true))
    clock->TRANSFORM_TIME = 5000.0f;
  return s.runUntil([&] { return MatchTrace::of(s.world())->figures().resultFrame >= 0; }, 4000);
}

/// The path of the result menu that shows for the last match's result.
inline std::string resultMenu(WindowedSession& s) {
  const std::string& r = MatchTrace::of(s.world())->figures().result;
  return "Match Menus/" + std::string(r == "win"    ? "Win Menu"
                                      : r == "lose" ? "Lose Menu"
                                                    : "Draw Menu");
}

}  // namespace e2e
