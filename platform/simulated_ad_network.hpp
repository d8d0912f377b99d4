#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ad_delivery.hpp"
#include "platform/ad_network.hpp"
#include "platform/ad_network_settings.hpp"

namespace platform {

/// An ad network that behaves like a real one and serves test ads: every answer comes after a
/// latency, loads fill or fail (no fill, network error, invalid request for an empty or
/// malformed unit id) at the rates of its settings, and shown ads raise the events a real one
/// raises, their paid value included. It draws nothing itself: the game asks what is on screen
/// (`visibleBanners`, `presented`), reports which banners it drew (`bannerDrawn`) and the
/// player's presses (`closePresented`, `clickPresented`, `clickBanner`).
///
/// Latencies are counted on the world's unscaled clock and every draw comes from the world's
/// random source at the moment of the request, so a seeded headless run is the same every time.
/// With `worker` the answers are posted from the network's own thread.
class SimulatedAdNetwork : public AdNetwork {
 public:
  SimulatedAdNetwork(engine::World& world, AdNetworkSettings settings, bool worker);
  ~SimulatedAdNetwork() override;

  /// Adds the network to the world (once; a second call returns the first).
  static SimulatedAdNetwork& install(engine::World& world, AdNetworkSettings settings,
                                     bool worker = false);
  static SimulatedAdNetwork* of(const engine::World& world) {
    return world.system<SimulatedAdNetwork>();
  }

  void setRaiseAdEventsOnMainThread(bool on) override { eventsOnMainThread_ = on; }
  void initialize(InitializationCallback done) override;
  void setRequestConfiguration(RequestConfiguration configuration) override;
  void loadFullScreen(AdFormat format, const std::string& unitId, const AdRequest& request,
                      LoadCallback<FullScreenAd> done) override;
  std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                           AdPosition position) override;

  /// A banner the game must draw now.
  struct ShownBanner {
    int id = 0;
    AdSize size;
    AdPosition position = AdPosition::Top;
    /// resource path of the creative ("textures/ads/banner")
    std::string creative;
    bool nonPersonalised = false;
  };
  /// Loaded, shown banners in the order they were created.
  std::vector<ShownBanner> visibleBanners() const;

  /// The full-screen ad the game must draw over everything now.
  struct ShownFullScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string creative;
    bool nonPersonalised = false;
    /// rewarded formats: unscaled seconds until the reward is earned (0 once earned)
    bool rewarded = false;
    double secondsLeft = 0.0;
  };
  std::optional<ShownFullScreen> presented() const;
  /// The player closes the shown full-screen ad.
  void closePresented();
  /// The player presses the creative: `clicked`, and its link is opened.
  void clickPresented();
  void clickBanner(int id);
  /// The game drew the banner `id` this frame. A banner's impression and paid event come the
  /// first time its loaded creative is drawn, not when it loads: one loaded while hidden, or
  /// left out for want of room, earns nothing until it is seen.
  void bannerDrawn(int id);

  const AdNetworkSettings& settings() const { return settings_; }
  AdNetworkSettings& settings() { return settings_; }
  const RequestConfiguration& requestConfiguration() const { return configuration_; }
  bool eventsOnMainThread() const { return eventsOnMainThread_; }
  /// Answers scheduled and not yet delivered.
  int pendingAnswers() const { return delivery_.pending(); }

  void beginFrame() override;

 private:
  class Ad;
  class Banner;
  friend class Ad;
  friend class Banner;

  double now() const;
  /// Runs `work` on the main thread `seconds` of unscaled time from now.
  void later(double seconds, std::function<void()> work);
  double loadLatency();
  /// One draw: true with probability `rate`.
  bool roll(double rate);
  /// What a load is answered with: empty for a fill, else the error.
  std::optional<AdError> loadOutcome(const std::string& unitId);
  std::int64_t paidMicros(AdFormat format) const;
  void observe(AdFormat format, const char* event, const std::string& unit,
               const std::string& size = {});
  void openLink();

  engine::World& world_;
  AdNetworkSettings settings_;
  AdDelivery delivery_;
  RequestConfiguration configuration_;
  bool eventsOnMainThread_ = false;
  int nextBannerId_ = 1;
  std::vector<std::weak_ptr<Banner>> banners_;
  std::shared_ptr<Ad> presented_;
  // Cleared when the network goes, so ads still held by the game do nothing afterwards.
  std::shared_ptr<SimulatedAdNetwork*> self_;
};

}  // namespace platform
