#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace platform {

/// The ad formats the network serves.
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
/// "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open".
const char* adFormatName(AdFormat format);

/// A banner's size in the canvas's density-independent units.
struct AdSize {
  int width = 320;
  int height = 50;
  /// Stretches over the full width of the screen at `height`.
  bool fullWidth = false;

  static AdSize banner() { return {320, 50, false}; }
  static AdSize mediumRectangle() { return {300, 250, false}; }
  /// The anchored adaptive size for a screen `width` units wide: the whole width, and a height
  /// that grows with it from 50 to 90.
  static AdSize anchoredAdaptive(int width);
  /// "320x50", "300x250", "adaptive WxH".
  std::string label() const;
};

/// Where on the screen a banner sits.
enum class AdPosition { Top, TopLeft, TopRight, Bottom, BottomLeft };
const char* adPositionName(AdPosition position);

/// What a load asks for. `extras` travel to the network as they are ("collapsible" = "bottom");
/// "npa" = "1" asks for non-personalised ads.
struct AdRequest {
  std::map<std::string, std::string> extras;
  bool nonPersonalised() const;
};

/// Why a load, an open or an initialisation failed.
struct AdError {
  enum class Code { InvalidRequest = 1, NetworkError = 2, NoFill = 3, OpenFailed = 4 };
  Code code = Code::NoFill;
  std::string message;
  /// "Code: 3, Message: No fill." — the printable form the log shows.
  std::string toString() const;
};

/// Revenue of one impression: micro-units of `currencyCode`.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
};

/// What a rewarded format grants once its countdown has run out.
struct AdReward {
  std::string type;
  double amount = 0.0;
};

/// One mediation adapter's state after initialisation.
struct AdapterStatus {
  enum class State { NotReady, Ready };
  std::string name;
  State state = State::NotReady;
  std::string description;
};
const char* adapterStateName(AdapterStatus::State state);

/// What initialisation reports; an empty optional stands for a failed initialisation.
struct InitializationStatus {
  std::vector<AdapterStatus> adapters;
};

/// Applied to every later request.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

/// The events of a shown ad (full-screen or banner). Unset handlers are skipped.
struct AdEvents {
  std::function<void(AdValue)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;
  std::function<void()> closed;
  /// full-screen formats only
  std::function<void(AdError)> failedToOpen;
};

/// A loaded full-screen ad (interstitial, rewarded, rewarded interstitial, app-open).
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual AdFormat format() const = 0;
  /// Loaded, not yet shown and not destroyed.
  virtual bool canShow() const = 0;
  /// Shows the ad over everything; `onReward` (rewarded formats) runs once it was earned.
  virtual void show(std::function<void(AdReward)> onReward = {}) = 0;
  virtual void destroy() = 0;
  /// Printable response information (the serving adapter and the creative).
  virtual std::string responseInfo() const = 0;

  AdEvents events;
};

/// A banner view: created with its unit, size and position, loaded with a request, then shown,
/// hidden and destroyed by the game.
class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Loads an ad into the view; it becomes visible when the ad arrives unless it is hidden.
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
  virtual std::string responseInfo() const = 0;
  virtual AdSize size() const = 0;
  virtual AdPosition position() const = 0;

  AdEvents events;
  std::function<void()> loaded;
  std::function<void(AdError)> loadFailed;
};

/// What the trace and anything else watching the network hears: one line per step of an ad.
/// `event` is "load", "loaded", "failed", "show", "opened", "closed", "paid", "reward",
/// "clicked" (banners also "shown", "hidden", "destroyed").
struct AdNetworkEvent {
  AdNetworkEvent(AdFormat f, std::string e, std::string u, std::string s = {})
      : format(f), event(std::move(e)), unit(std::move(u)), size(std::move(s)) {}

  AdFormat format = AdFormat::Banner;
  std::string event;
  /// the unit id of the ad
  std::string unit;
  /// banner size label ("320x50") and position ("top_left"), empty for full-screen formats
  std::string size;
  std::string position;
  /// failure text for "failed"
  std::string error;
  /// "paid": micro-units and currency; "reward": amount
  std::int64_t valueMicros = 0;
  std::string currency;
  double amount = 0.0;
};

/// A banner the game must draw now.
struct ShownBanner {
  int id = 0;
  AdSize size;
  AdPosition position = AdPosition::Top;
  /// resource path of the creative ("textures/ads/banner")
  std::string creative;
  bool nonPersonalised = false;
};

/// The full-screen ad the game must draw over everything now.
struct ShownFullScreen {
  AdFormat format = AdFormat::Interstitial;
  std::string creative;
  bool nonPersonalised = false;
  /// rewarded formats: unscaled seconds until the reward is earned (0 once earned)
  bool rewarded = false;
  double secondsLeft = 0.0;
};

/// The ad network as the game sees it. One serves a world; the game's ad layer finds it with
/// `of(world)`. Callbacks and events are delivered on the main thread, at the start of a frame,
/// through the world's main-thread queue.
///
/// A network draws nothing itself: the ad overlay asks what is on screen (`visibleBanners`,
/// `presented`), reports which banners it drew (`bannerDrawn`) and the player's presses
/// (`closePresented`, `clickPresented`, `clickBanner`). A back end is one class deriving from this
/// one (its header and its source) and the line in the application that installs it.
class AdNetwork : public engine::EngineSystem {
 public:
  using InitializationCallback = std::function<void(std::optional<InitializationStatus>)>;
  template <class Ad>
  using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;
  using Observer = std::function<void(const AdNetworkEvent&)>;

  explicit AdNetwork(engine::World& world) : world_(world) {}

  static AdNetwork* of(const engine::World& world) { return world.system<AdNetwork>(); }

  /// Asks for every ad event to be raised on the main thread (they always are here; recorded).
  virtual void setRaiseAdEventsOnMainThread(bool on) = 0;
  virtual void initialize(InitializationCallback done) = 0;
  virtual void setRequestConfiguration(RequestConfiguration configuration) = 0;
  virtual void loadFullScreen(AdFormat format, const std::string& unitId, const AdRequest& request,
                              LoadCallback<FullScreenAd> done) = 0;
  virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                   AdPosition position) = 0;

  /// Loaded, shown banners in the order they were created.
  virtual std::vector<ShownBanner> visibleBanners() const = 0;
  /// The full-screen ad shown now, if any.
  virtual std::optional<ShownFullScreen> presented() const = 0;
  /// The player closes the shown full-screen ad.
  virtual void closePresented() = 0;
  /// The player presses the shown full-screen creative: `clicked`, and its link is opened.
  virtual void clickPresented() = 0;
  /// The player presses the shown banner `id` (a `ShownBanner::id`).
  virtual void clickBanner(int id) = 0;
  /// The game drew the banner `id` this frame. A banner's impression and paid event come the
  /// first time its loaded creative is drawn, not when it loads: one loaded while hidden, or
  /// left out for want of room, earns nothing until it is seen.
  virtual void bannerDrawn(int id) = 0;
  /// Answers scheduled and not yet delivered (a headless run waits for them before it ends).
  virtual int pendingAnswers() const = 0;

  /// Watches every ad step (the trace).
  void setObserver(Observer observer) { observer_ = std::move(observer); }

 protected:
  /// Every step of every ad passes here: a "paid" step (one per impression) and a "reward" step
  /// (one per reward earned) go to the analytics queue, then the step goes to the observer.
  void notify(const AdNetworkEvent& event) const;

 private:
  engine::World& world_;
  Observer observer_;
};

}  // namespace platform
