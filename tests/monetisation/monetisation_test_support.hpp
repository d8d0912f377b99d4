/*
 * Stands in for the platform services, the ad network manager and the rate and share components
 * with fakes that record what reaches them, so that a test can run monetisation code and then
 * compare the record. Links and component calls go as text into the one list behind calls(), while
 * the network, clipboard and screen fakes keep their own counters. Nothing here empties that list,
 * so a test that compares it whole has to clear it first. FakePlatform and LogCapture change
 * process-wide state for as long as they live, so their scope decides which code sees them.
 */
#pragma once

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "monetisation/admob_manager.hpp"
#include "monetisation/admob_manager_script.hpp"
#include "monetisation/rate_script.hpp"
#include "monetisation/share_manager.hpp"
#include "platform/platform_services.hpp"
#include "tests/temp_folder.hpp"

namespace montest {

/// Every call the fakes below receive, in order ("manager ShowInterstitial", "link https://...").
inline std::vector<std::string>& calls() {
  // A static inside an inline function is one object for the whole program, so every source file
  // that includes this header appends to the same list.
  static std::vector<std::string> entries;
  return entries;
}

class FakeNetwork : public platform::NetworkReachability {
 public:
  platform::Reachability state = platform::Reachability::ReachableViaLocalAreaNetwork;
  // Mutable because the const reachability() counts its own queries.
  mutable int asked = 0;
  platform::Reachability reachability() const override {
    ++asked;
    return state;
  }
};

class FakeLinks : public platform::LinkOpener {
 public:
  /// false: the desktop has no opener; every link is refused
  bool opens = true;
  bool openLink(std::string_view link) override {
    // Recorded before the answer is given, so a link refused with opens == false still appears in
    // calls().
    calls().push_back("link " + std::string(link));
    return opens;
  }
};

class FakeClipboard : public platform::Clipboard {
 public:
  // Holds only the latest text; writes tells one copy from two copies of the same text.
  std::string text;
  int writes = 0;
  bool setText(std::string_view t) override {
    text = std::string(t);
    ++writes;
    return true;
  }
};

class FakeScreen : public platform::ScreenAwake {
 public:
  int requests = 0;
  void keepAwake() override { ++requests; }
};

/// Fakes for every platform service, in place for the fixture's lifetime.
struct FakePlatform {
  platform::Settings settings;
  FakeNetwork network;
  FakeLinks links;
  platform::SettingsAppIdentity identity{"com.nutmeg.football"};
  FakeScreen screen;
  platform::AppStateNotifier appState;
  FakeClipboard clipboard;
  // Must stay the last member. Members are built in declaration order and destroyed in reverse, so
  // the services whose addresses it takes exist before it and outlive it.
  platform::ScopedServices scope{
      platform::Services{&settings, &network, &links, &identity, &screen, &appState, &clipboard}};
};

/// An ad network manager that only records what reaches it.
class RecordingManager : public AdmobManagerScript {
 public:
  // The callback of the latest ShowRewarded, kept so that a test can grant the reward itself. It
  // is empty when the caller passed none, and calling an empty std::function throws.
  std::function<void()> lastReward;

  void LoadInterstitialAd() override { note("LoadInterstitialAd"); }
  void LoadRewardAd() override { note("LoadRewardAd"); }
  void LoadRewardedInterstitialAd() override { note("LoadRewardedInterstitialAd"); }
  void LoadBannerAd() override { note("LoadBannerAd"); }
  void LoadTopRightBannerAd() override { note("LoadTopRightBannerAd"); }
  void LoadTopLeftBannerAd() override { note("LoadTopLeftBannerAd"); }
  void LoadAppOpenAd() override { note("LoadAppOpenAd"); }
  void LoadMediumBannerAd() override { note("LoadMediumBannerAd"); }
  void LoadAdaptiveBannerAd() override { note("LoadAdaptiveBannerAd"); }
  void ShowInterstitial() override { note("ShowInterstitial"); }
  void ShowRewarded(std::function<void()> onReward) override {
    lastReward = std::move(onReward);
    // Tests lastReward and not the parameter, which has been moved from by now.
    note(lastReward ? "ShowRewarded with callback" : "ShowRewarded");
  }
  void ShowRewardedInterstitial() override { note("ShowRewardedInterstitial"); }
  void ShowBannerAd() override { note("ShowBannerAd"); }
  void ShowTopRightBannerAd() override { note("ShowTopRightBannerAd"); }
  void ShowTopLeftBannerAd() override { note("ShowTopLeftBannerAd"); }
  void ShowMediumBannerAd() override { note("ShowMediumBannerAd"); }
  void ShowAppOpenAd() override { note("ShowAppOpenAd"); }
  void HideBannerAd() override { note("HideBannerAd"); }
  void HideTopRightBannerAd() override { note("HideTopRightBannerAd"); }
  void HideTopLeftBannerAd() override { note("HideTopLeftBannerAd"); }
  void HideMediumBannerAd() override { note("HideMediumBannerAd"); }
  void HideAdaptiveBannerAd() override { note("HideAdaptiveBannerAd"); }
  void DestroyBannerAd() override { note("DestroyBannerAd"); }
  void DestroyTopRightBannerAd() override { note("DestroyTopRightBannerAd"); }
  void DestroyTopLeftBannerAd() override { note("DestroyTopLeftBannerAd"); }
  void DestroyMediumBannerAd() override { note("DestroyMediumBannerAd"); }
  void DestroyAdaptiveBannerAd() override { note("DestroyAdaptiveBannerAd"); }

 private:
  // The prefix keeps receivers apart: HideTopRightBannerAd is logged as "manager
  // HideTopRightBannerAd" here and as "secondary HideTopRightBannerAd" by RecordingSecondary.
  static void note(const std::string& what) { calls().push_back("manager " + what); }
};

class RecordingSecondary : public AdmobManager {
 public:
  void ShowTopRightBanner() override { calls().push_back("secondary ShowTopRightBanner"); }
  void HideTopRightBannerAd() override { calls().push_back("secondary HideTopRightBannerAd"); }
  void LoadCollapsiveBannerAd() override { calls().push_back("secondary LoadCollapsiveBannerAd"); }
};

class RecordingRate : public RateScript {
 public:
  void CheckRateToShow() override { calls().push_back("rate CheckRateToShow"); }
};

class RecordingShare : public ShareManager {
 public:
  void ShareTextAndURL(std::string text, std::string url) override {
    // Text "Hi" with url "u" is recorded as "share ShareTextAndURL Hi | u".
    calls().push_back("share ShareTextAndURL " + text + " | " + url);
  }
  void ShareTextAndURLToWhatsApp(std::string text, std::string url) override {
    calls().push_back("share ShareTextAndURLToWhatsApp " + text + " | " + url);
  }
  void ShareURL(std::string url) override { calls().push_back("share ShareURL " + url); }
  void ShareScreenshot() override { calls().push_back("share ShareScreenshot"); }
};

/// Collects the information-level and higher lines of the default log while it lives.
class LogCapture {
 public:
  // The old default logger is saved before the new one is installed, so the destructor can put it
  // back.
  LogCapture() : previous_(spdlog::default_logger()), sink_(std::make_shared<Sink>()) {
    auto logger = std::make_shared<spdlog::logger>("monetisation-test", sink_);
    logger->set_level(spdlog::level::info);
    spdlog::set_default_logger(logger);
  }
  // Captures may nest, but they have to end in reverse order of creation, or an outer one's logger
  // would be reinstated after it has gone.
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  // A copy would restore the previous logger a second time, and the first restore would cut off
  // the capture still in use.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return sink_->lines; }
  /// The level of each line, in the same order.
  const std::vector<spdlog::level::level_enum>& levels() const { return sink_->levels; }

 private:
  class Sink : public spdlog::sinks::base_sink<std::mutex> {
   public:
    std::vector<std::string> lines;
    std::vector<spdlog::level::level_enum> levels;

   protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
      // The payload is the bare message without time or level, and it is only a view into the
      // caller's buffer, so it is copied. Each message adds one entry to both lists, which keeps
      // their indexes matched.
      lines.emplace_back(msg.payload.data(), msg.payload.size());
      levels.push_back(msg.level);
    }
    void flush_() override {}
  };

  std::shared_ptr<spdlog::logger> previous_;
  std::shared_ptr<Sink> sink_;
};

/// A folder of its own under the system's temporary folder, removed with its contents.
using TempFolder = test_support::TempFolder;

}  // namespace montest
