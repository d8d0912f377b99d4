#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/world.hpp"
#include "engine/engine_registration.hpp"
#include "engine/input/input.hpp"
#include "engine/resources/resources.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/frontend_registration.hpp"
#include "monetisation/monetisation_registration.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

namespace fetest {

constexpr float kFrame = 1.0f / 60.0f;

/// The scenes of the build list, each an empty file: enough to see which one a component asks for.
inline const std::vector<std::string>& buildScenes() {
  static const std::vector<std::string> scenes = {
      "SCENE0_Pre_Loader",      "TaptoPlay",
      "SCENE1_Main_Menu",       "SCENE2_Select_Player",
      "SCENE3_Select_Opponent", "SCENE4_Football_Match"};
  return scenes;
}

/// A sound device that keeps the name of every clip it was asked to start, in order.
class RecordingAudio : public engine::AudioBackend {
 public:
  std::vector<std::string>* started;
  explicit RecordingAudio(std::vector<std::string>* log) : started(log) {}
  void start(engine::VoiceId, const engine::AudioClip& clip,
             const engine::VoiceSettings&) override {
    started->push_back(clip.name());
  }
  void update(engine::VoiceId, const engine::VoiceSettings&) override {}
  void stop(engine::VoiceId) override {}
  void setPaused(bool) override {}
  std::string_view name() const override { return "recording"; }
};

/// A world as the game builds it, over a store file, a scene folder of empty scenes and the
/// game's assets, with fakes for the platform and an ad network manager that records what
/// reaches it (every placement switched on, the network up).
struct FrontendWorld {
  montest::FakePlatform platform;
  montest::TempFolder folder;
  engine::ComponentRegistry registry;
  engine::World world;
  engine::SceneManager* scenes = nullptr;
  engine::Input* input = nullptr;
  engine::UiSystem* ui = nullptr;
  std::vector<std::string> sounds;
  std::map<std::string, std::unique_ptr<engine::AudioClip>> clips;

  explicit FrontendWorld(const std::filesystem::path& assets = NUTMEG_ASSET_DIR) {
    montest::calls().clear();
    engine::registerEngineComponents(registry);
    registerFrontendComponents(registry);
    // The result menus carry the share and rate hooks.
    registerMonetisationComponents(registry);
    std::filesystem::create_directories(folder.path / "scenes");
    std::string list = R"({"scenes": [)";
    for (size_t i = 0; i < buildScenes().size(); ++i) {
      writeScene(buildScenes()[i], R"({"objects": []})");
      list += (i > 0 ? ", \"" : "\"") + buildScenes()[i] + "\"";
    }
    std::ofstream(folder.path / "scenes" / "build_list.json") << list << "]}";

    input = &engine::Input::install(world);
    ui = &engine::UiSystem::install(world);
    engine::Resources::install(world, assets);
    engine::AudioSystem::install(world, std::make_unique<RecordingAudio>(&sounds))
        .clips()
        .setRoot(assets);
    engine::PreferenceService::install(world, ":memory:");
    scenes = &engine::SceneManager::install(world, registry, folder.path / "scenes");
    scenes->loadSceneNow(0);

    auto& services = world.createObject("Ad Services");
    world.dontDestroyOnLoad(services);
    auto& switches = services.addComponent<RemoteConfigHandler>();
    switches.BannerAd = switches.InterstitialAd = switches.MRECAd = switches.AppOpenAd = true;
    services.addComponent<montest::RecordingManager>();
  }

  virtual ~FrontendWorld() = default;
  FrontendWorld(const FrontendWorld&) = delete;
  FrontendWorld& operator=(const FrontendWorld&) = delete;

  void writeScene(const std::string& name, const std::string& text) {
    std::ofstream(folder.path / "scenes" / (name + ".json")) << text;
  }

  engine::PreferenceStore& store() { return engine::PreferenceService::of(world); }

  /// Adds a component with its fields set before any of its callbacks runs, as a scene does.
  template <class T>
  T& add(engine::GameObject& object, const std::function<void(T&)>& setup = {}) {
    world.beginBatch();
    T& c = object.addComponent<T>();
    if (setup) setup(c);
    world.endBatch();
    return c;
  }

  /// A clip made in code, kept for the world's life.
  engine::AudioClip* clip(const std::string& name, float seconds = 0.2f) {
    auto& slot = clips[name];
    if (!slot)
      slot = engine::AudioClip::fromSamples(
          name, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.0f), 1, 1000);
    return slot.get();
  }

  void run(float seconds, float frame = kFrame) {
    const int frames = static_cast<int>(seconds / frame + 0.5f);
    for (int i = 0; i < frames; ++i) world.frame(frame);
  }
  void frames(int n, float frame = kFrame) {
    for (int i = 0; i < n; ++i) world.frame(frame);
  }

  const std::string& activeScene() const { return scenes->activeSceneName(); }
  /// The ad requests that reached the ad network manager, in order, and forgets them.
  std::vector<std::string> takeAdCalls() {
    std::vector<std::string> out;
    for (const std::string& c : montest::calls()) {
      if (c.rfind("manager ", 0) == 0) out.push_back(c.substr(8));
    }
    montest::calls().clear();
    return out;
  }
};

}  // namespace fetest
