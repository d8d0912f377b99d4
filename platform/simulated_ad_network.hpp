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
/// raises, their paid value included. Like every network it draws nothing itself (see
/// AdNetwork).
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

  std::vector<ShownBanner> visibleBanners() const override;
  std::optional<ShownFullScreen> presented() const override;
  void closePresented() override;
  void clickPresented() override;
  void clickBanner(int id) override;
  int pendingAnswers() const override { return delivery_.pending(); }
  void bannerDrawn(int id) override;

  const AdNetworkSettings& settings() const { return settings_; }
  AdNetworkSettings& settings() { return settings_; }
  const RequestConfiguration& requestConfiguration() const { return configuration_; }
  bool eventsOnMainThread() const { return eventsOnMainThread_; }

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
