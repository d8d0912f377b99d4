#pragma once

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "monetisation/ad_controller.hpp"
#include "monetisation/adaptive_banner_ad_script.hpp"
#include "monetisation/admob_manager.hpp"
#include "monetisation/admob_manager_script.hpp"
#include "monetisation/app_open_ad_script.hpp"
#include "monetisation/banner_ad_script.hpp"
#include "monetisation/interstitial_ad_script.hpp"
#include "monetisation/medium_banner_ad_script.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "monetisation/rewarded_ad_script.hpp"
#include "monetisation/rewarded_interstitial_ad_script.hpp"
#include "platform/local_consent.hpp"
#include "platform/simulated_ad_network.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

namespace montest {

/// A log line with the scaled game time at which it was written.
struct TimedLine {
  double time;
  std::string text;
};

/// Collects every log line with the world's scaled time while it lives.
class TimedLog {
 public:
  explicit TimedLog(const engine::World& world)
      : previous_(spdlog::default_logger()), sink_(std::make_shared<Sink>(world)) {
    auto logger = std::make_shared<spdlog::logger>("ad-stack-test", sink_);
    logger->set_level(spdlog::level::info);
    spdlog::set_default_logger(logger);
  }
  ~TimedLog() { spdlog::set_default_logger(previous_); }
  TimedLog(const TimedLog&) = delete;
  TimedLog& operator=(const TimedLog&) = delete;

  const std::vector<TimedLine>& lines() const { return sink_->lines; }
  /// Lines equal to `text` from line `from` on.
  int count(const std::string& text, size_t from = 0) const {
    int n = 0;
    for (size_t i = from; i < lines().size(); ++i) n += lines()[i].text == text ? 1 : 0;
    return n;
  }
  /// Scaled time of the first line equal to `text` at or after line `from`; -1 when none.
  double timeOf(const std::string& text, size_t from = 0) const {
    for (size_t i = from; i < lines().size(); ++i) {
      if (lines()[i].text == text) return lines()[i].time;
    }
    return -1.0;
  }
  size_t indexOf(const std::string& text, size_t from = 0) const {
    for (size_t i = from; i < lines().size(); ++i) {
      if (lines()[i].text == text) return i;
    }
    return lines().size();
  }

 private:
  class Sink : public spdlog::sinks::base_sink<std::mutex> {
   public:
    explicit Sink(const engine::World& w) : world(w) {}
    const engine::World& world;
    std::vector<TimedLine> lines;

   protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
      lines.push_back({world.time().time(), std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
  };
  std::shared_ptr<spdlog::logger> previous_;
  std::shared_ptr<Sink> sink_;
};

/// The boot scene's ad stack built in code on the simulated network: the facade with its switch
/// holder, the manager and its nine controllers, the consent component. Answers come after a
/// fixed half second; every load fills unless a test says otherwise.
class AdStackTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  FakePlatform fakes;
  TempFolder folder;
  engine::World world;
  TimedLog log{world};
  platform::SimulatedAdNetwork* network = nullptr;
  platform::LocalConsentInformation* consent = nullptr;
  AdController* facade = nullptr;
  RemoteConfigHandler* switches = nullptr;
  AdmobManagerScript* manager = nullptr;
  InterstitialAdScript* interstitial = nullptr;
  RewardedAdScript* rewarded = nullptr;
  RewardedInterstitialAdScript* rewardedInterstitial = nullptr;
  AppOpenAdScript* appOpen = nullptr;
  BannerAdScript* banner = nullptr;
  TopLeftBannerAdScript* topLeft = nullptr;
  TopRightBannerAdScript* topRight = nullptr;
  MediumBannerAdScript* medium = nullptr;
  AdaptiveBannerAdScript* adaptive = nullptr;

  static platform::AdNetworkSettings steadySettings() {
    platform::AdNetworkSettings s;
    s.initLatencyMin = s.initLatencyMax = 0.5;
    s.loadLatencyMin = s.loadLatencyMax = 0.5;
    s.fillRate = 1.0;
    s.rewardSeconds = 2.0;
    return s;
  }

  void SetUp() override {
    calls().clear();
    AdmobManagerScript::_isInitialized.reset();
    InterstitialAdScript::OpenAppBool = 0;
    engine::PreferenceService::install(world, folder.path / "prefs.db");
    network = &platform::SimulatedAdNetwork::install(world, steadySettings());
    consent = &platform::LocalConsentInformation::install(world, "EEA");
  }

  template <class T>
  T& controller(engine::GameObject& root, const char* name) {
    return world.createObject(name, &root).addComponent<T>();
  }

  /// Builds the stack; it starts (initialises, asks for consent) in the next frame.
  void buildStack() {
    engine::GameObject& root = world.createObject("AdController");
    facade = &root.addComponent<AdController>();
    switches = &root.addComponent<RemoteConfigHandler>();
    switches->BannerAd = switches->InterstitialAd = switches->RewardedAd = true;
    switches->RewardedInterstitialAd = switches->AppOpenAd = switches->MRECAd = true;
    manager = &root.addComponent<AdmobManagerScript>();
    manager->adController = facade;
    manager->bannerAd = banner = &controller<BannerAdScript>(root, "Banner Ad");
    manager->topLeftBannerAd = topLeft = &controller<TopLeftBannerAdScript>(root, "Top Left");
    manager->topRightBannerAd = topRight = &controller<TopRightBannerAdScript>(root, "Top Right");
    manager->mediumBannerAd = medium = &controller<MediumBannerAdScript>(root, "Medium");
    manager->adaptiveBannerAd = adaptive = &controller<AdaptiveBannerAdScript>(root, "Adaptive");
    manager->interstitialAd = interstitial = &controller<InterstitialAdScript>(root, "Inter");
    manager->rewardedAd = rewarded = &controller<RewardedAdScript>(root, "Rewarded");
    manager->rewardedInterstitialAd = rewardedInterstitial =
        &controller<RewardedInterstitialAdScript>(root, "Rewarded Inter");
    manager->appOpenAd = appOpen = &controller<AppOpenAdScript>(root, "App Open");
  }

  void run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }
  /// Frames until `done` holds (at most `seconds` of frames); whether it did.
  bool runUntil(const std::function<bool()>& done, double seconds = 20.0) {
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames && !done(); ++i) world.frame(kFrame);
    return done();
  }
  bool logged(const std::string& text, int times = 1) {
    return runUntil([&] { return log.count(text) >= times; });
  }
  /// Builds the stack and waits until the manager's pre-loads are in.
  void startReady() {
    buildStack();
    ASSERT_TRUE(runUntil([&] {
      return interstitial->_interstitialAd != nullptr && rewarded->_rewardedAd != nullptr &&
             appOpen->_appOpenAd != nullptr;
    })) << "the pre-loads did not arrive";
  }
  bool presenting(platform::AdFormat format) const {
    const auto shown = network->presented();
    return shown && shown->format == format;
  }
};

}  // namespace montest
