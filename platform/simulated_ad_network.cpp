/*
 * Answers ad requests with simulated outcomes and drives each ad through its life, from load
 * through show, impression, payment and reward to close. A request draws its latency and outcome
 * at once, then hands the answer to `later`, which queues it on the delivery clock that
 * `beginFrame` moves forward. Ads and banner views reach the network through a shared pointer cell
 * that the destructor clears, so they can outlive it. One full-screen ad at a time sits in
 * `presented_`, while banners are held weakly and belong to the game. The renderer reports back
 * through `bannerDrawn`, the click methods and `closePresented`.
 */
#include "platform/simulated_ad_network.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/platform_services.hpp"

namespace platform {

namespace {

// The two mediation adapters the simulated network reports after initialisation.
const AdapterStatus kAdapters[] = {
    {"nutmeg.SimulatedBiddingAdapter", AdapterStatus::State::Ready, "Simulated bidding"},
    {"nutmeg.SimulatedWaterfallAdapter", AdapterStatus::State::Ready, "Simulated waterfall"},
};

// Publisher part, a slash, a ten-digit unit number: anything else is an invalid request.
bool wellFormedUnit(const std::string& id) {
  // The npos test comes before the length arithmetic, which relies on a real position. For
  // "ab-1/0123456789" the slash is at 4 and the size is 15, so 15 - 4 - 1 = 10 and the length
  // passes. An empty id has no slash and is refused here.
  const size_t slash = id.find('/');
  if (slash == 0 || slash == std::string::npos || id.size() - slash - 1 != 10) return false;
  for (size_t i = 0; i < slash; ++i) {
    // The cast matters because isalnum and isdigit are undefined for negative char values, which
    // non-ASCII bytes can have.
    const auto c = static_cast<unsigned char>(id[i]);
    if (!std::isalnum(c) && c != '-') return false;
  }
  // A second slash also fails here, since it is not a digit.
  for (size_t i = slash + 1; i < id.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

std::string bannerCreative(AdSize size) {
  // Full width is tested first, so an adaptive banner keeps its own creative even when its height
  // reaches 250.
  if (size.fullWidth) return "textures/ads/adaptive";
  if (size.height >= 250) return "textures/ads/mrec";
  return "textures/ads/banner";
}

std::string fullScreenCreative(AdFormat format) {
  return std::string("textures/ads/") + adFormatName(format);
}

// The text has to end in a space and a closing brace: Banner::responseInfo inserts its own part
// two characters before the end.
std::string response(const std::string& creative, const std::string& unit, bool npa) {
  return "{ adapter: " + std::string(kAdapters[0].name) + ", unit: " + unit +
         ", creative: " + creative + (npa ? ", non-personalised" : ", personalised") + " }";
}

bool isRewarded(AdFormat f) {
  return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

}  // namespace

// ---- one full-screen ad ----

class SimulatedAdNetwork::Ad : public FullScreenAd, public std::enable_shared_from_this<Ad> {
 public:
  Ad(std::shared_ptr<SimulatedAdNetwork*> net, AdFormat format, std::string unit, bool npa)
      : net_(std::move(net)),
        format_(format),
        unit_(std::move(unit)),
        creative_(fullScreenCreative(format)),
        npa_(npa) {}

  AdFormat format() const override { return format_; }
  bool canShow() const override { return state_ == State::Loaded; }
  std::string responseInfo() const override { return response(creative_, unit_, npa_); }
  // Only an ad still waiting to be shown changes state. One that is on screen stays there until
  // closePresented takes it down.
  void destroy() override {
    if (state_ == State::Loaded) state_ = State::Destroyed;
  }

  // Refusals and successes alike are reported through the event callbacks in a later delivery, not
  // from inside this call. The "show" event is recorded even for an attempt that is then refused.
  void show(std::function<void(AdReward)> onReward) override {
    SimulatedAdNetwork* net = *net_;
    if (net == nullptr) return;
    net->observe(format_, "show", unit_);
    // The queued work holds this reference, so the ad lives until its event is delivered even if
    // the game drops it meanwhile.
    auto self = shared_from_this();
    std::optional<AdError> error;
    // The failure roll comes last, so a refusal for state or for another ad on screen takes no
    // number from the random sequence.
    if (state_ != State::Loaded) {
      error = AdError{AdError::Code::OpenFailed, "The ad has already been shown or destroyed."};
    } else if (net->presented_ != nullptr) {
      error = AdError{AdError::Code::OpenFailed, "Another ad is already showing."};
    } else if (net->roll(net->settings_.openFailureRate)) {
      error = AdError{AdError::Code::OpenFailed, "The ad failed to open."};
    }
    if (error) {
      // A failed attempt uses up a loaded ad, so showing again needs a new load. An ad that is
      // already showing keeps its state when a second show is refused.
      if (state_ == State::Loaded) state_ = State::Used;
      net->later(0.0, [self, net, e = *error] {
        net->observe(self->format_, "failed", self->unit_);
        if (self->events.failedToOpen) self->events.failedToOpen(e);
      });
      return;
    }
    state_ = State::Showing;
    onReward_ = std::move(onReward);
    // Set now rather than when "opened" is delivered, so a second ad shown in between is refused.
    // It also keeps the ad alive while it is on screen.
    net->presented_ = self;
    net->later(0.0, [self, net] {
      // The reward countdown starts when the opening is delivered, not when show was called.
      self->openedAt_ = net->now();
      net->observe(self->format_, "opened", self->unit_);
      if (self->events.opened) self->events.opened();
      if (self->events.impression) self->events.impression();
      const AdValue value{net->paidMicros(self->format_), net->settings_.currency};
      AdNetworkEvent paid{self->format_, "paid", self->unit_};
      paid.valueMicros = value.valueMicros;
      paid.currency = value.currencyCode;
      // The network's listeners hear of the payment before the ad's own callback does.
      net->notify(paid);
      if (self->events.paid) self->events.paid(value);
    });
  }

  // closePresented has already taken the ad out of `presented_`, so tick no longer reaches it:
  // closing before the countdown ends forfeits the reward.
  void close(SimulatedAdNetwork& net) {
    state_ = State::Used;
    auto self = shared_from_this();
    net.later(0.0, [self, n = &net] {
      n->observe(self->format_, "closed", self->unit_);
      if (self->events.closed) self->events.closed();
    });
  }

  void click(SimulatedAdNetwork& net) {
    auto self = shared_from_this();
    net.later(0.0, [self, n = &net] {
      n->observe(self->format_, "clicked", self->unit_);
      if (self->events.clicked) self->events.clicked();
    });
    net.openLink();
  }

  // The countdown has run out while the ad is still on screen: the reward is earned.
  void tick(SimulatedAdNetwork& net) {
    // A negative `openedAt_` means the opening has not been delivered yet, so there is no
    // countdown to check.
    if (!isRewarded(format_) || rewarded_ || openedAt_ < 0.0) return;
    // With 5 reward seconds and an opening at 12.0, the first frame at or after 17.0 earns the
    // reward.
    if (net.now() < openedAt_ + net.settings_.rewardSeconds) return;
    // Set before the delivery is queued, otherwise the next frame would queue a second reward.
    rewarded_ = true;
    const AdReward reward{net.settings_.rewardType, net.settings_.rewardAmount};
    auto self = shared_from_this();
    net.later(0.0, [self, n = &net, reward] {
      AdNetworkEvent e{self->format_, "reward", self->unit_};
      e.amount = reward.amount;
      n->notify(e);
      if (self->onReward_) self->onReward_(reward);
    });
  }

  // Gives the full time until the opening is delivered, then counts down and stops at zero. With 5
  // seconds and an opening at 12.0, it gives 2.5 at 14.5.
  double secondsLeft(const SimulatedAdNetwork& net) const {
    if (rewarded_) return 0.0;
    if (openedAt_ < 0.0) return net.settings_.rewardSeconds;
    return std::max(0.0, openedAt_ + net.settings_.rewardSeconds - net.now());
  }

  const std::string& creative() const { return creative_; }
  bool nonPersonalised() const { return npa_; }

 private:
  enum class State { Loaded, Showing, Used, Destroyed };
  // Points to a cell shared with the network, which holds null once the network is gone. Check the
  // inner pointer before using it.
  std::shared_ptr<SimulatedAdNetwork*> net_;
  AdFormat format_;
  std::string unit_;
  std::string creative_;
  bool npa_;
  State state_ = State::Loaded;
  std::function<void(AdReward)> onReward_;
  double openedAt_ = -1.0;
  bool rewarded_ = false;
};

// ---- one banner view ----

class SimulatedAdNetwork::Banner : public BannerView, public std::enable_shared_from_this<Banner> {
 public:
  Banner(std::shared_ptr<SimulatedAdNetwork*> net, int id, std::string unit, AdSize size,
         AdPosition position)
      : net_(std::move(net)), id_(id), unit_(std::move(unit)), size_(size), position_(position) {}

  // Starts a load whose answer comes after the drawn latency. Until then the previous creative, if
  // there is one, stays visible. Loading also works while the view is hidden.
  void load(const AdRequest& request) override {
    SimulatedAdNetwork* net = *net_;
    if (net == nullptr || destroyed_) return;
    net->notify(event("load"));
    const std::uint64_t attempt = ++attempt_;
    const bool npa = request.nonPersonalised();
    const auto collapsible = request.extras.find("collapsible");
    collapsible_ = collapsible != request.extras.end() ? collapsible->second : "";
    // Latency is drawn before the outcome, the same order as in loadFullScreen. Swapping them
    // would change what a seeded run produces.
    const double latency = net->loadLatency();
    const std::optional<AdError> error = net->loadOutcome(unit_);
    auto self = shared_from_this();
    net->later(latency, [self, net, attempt, npa, error] {
      // A newer load or a destroy replaces what this one would have brought.
      if (self->destroyed_ || attempt != self->attempt_) return;
      if (error) {
        // A failed reload also takes down the creative that an earlier load had filled.
        self->filled_ = false;
        AdNetworkEvent e = self->event("failed");
        e.error = error->toString();
        net->notify(e);
        if (self->loadFailed) self->loadFailed(*error);
        return;
      }
      self->filled_ = true;
      // Each filled load owes its own impression and payment, so the mark is cleared for the new
      // creative.
      self->impressed_ = false;
      self->npa_ = npa;
      net->notify(self->event("loaded"));
      if (self->loaded) self->loaded();
    });
  }
  // The first time the game draws this creative: its impression, and what it earns.
  void drawn(SimulatedAdNetwork& net) {
    // Further draws of the same creative do nothing, so it is paid for once however many frames it
    // stays up.
    if (!visible() || impressed_) return;
    impressed_ = true;
    auto self = shared_from_this();
    net.later(0.0, [self, n = &net] {
      // A view destroyed between the drawing and this delivery earns nothing.
      if (self->destroyed_) return;
      if (self->events.impression) self->events.impression();
      const AdValue value{n->paidMicros(AdFormat::Banner), n->settings_.currency};
      AdNetworkEvent paid = self->event("paid");
      paid.valueMicros = value.valueMicros;
      paid.currency = value.currencyCode;
      n->notify(paid);
      if (self->events.paid) self->events.paid(value);
    });
  }
  void show() override {
    if (destroyed_) return;
    hidden_ = false;
    if (SimulatedAdNetwork* net = *net_) net->notify(event("show"));
  }
  // Keeps the loaded creative, so show brings it back without a new load.
  void hide() override {
    if (destroyed_) return;
    hidden_ = true;
    if (SimulatedAdNetwork* net = *net_) net->notify(event("hidden"));
  }
  void destroy() override {
    if (destroyed_) return;
    // Answers still queued for this view see the flag and drop out. It is never reset, so a
    // destroyed view cannot be loaded or shown again.
    destroyed_ = true;
    if (SimulatedAdNetwork* net = *net_) net->notify(event("destroyed"));
  }
  std::string responseInfo() const override {
    if (!filled_) return "{ no ad }";
    std::string info = response(bannerCreative(size_), unit_, npa_);
    // Turns "..., personalised }" into "..., personalised, collapsible towards bottom }" when the
    // request's value was "bottom".
    if (!collapsible_.empty())
      info.insert(info.size() - 2, ", collapsible towards " + collapsible_);
    return info;
  }
  AdSize size() const override { return size_; }
  AdPosition position() const override { return position_; }

  bool visible() const { return filled_ && !hidden_ && !destroyed_; }
  AdNetworkEvent event(const char* what) const {
    AdNetworkEvent e(AdFormat::Banner, what, unit_, size_.label());
    e.position = adPositionName(position_);
    return e;
  }
  int id() const { return id_; }
  bool nonPersonalised() const { return npa_; }
  void click(SimulatedAdNetwork& net) {
    auto self = shared_from_this();
    net.later(0.0, [self, n = &net] {
      n->notify(self->event("clicked"));
      if (self->events.clicked) self->events.clicked();
    });
    net.openLink();
  }

 private:
  std::shared_ptr<SimulatedAdNetwork*> net_;
  int id_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  // Number of the latest load. If load 2 starts before load 1 is answered, answer 1 finds 1 != 2
  // and is dropped, whichever latency was shorter.
  std::uint64_t attempt_ = 0;
  bool filled_ = false;
  // whether the loaded creative has been drawn (and paid for) yet
  bool impressed_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  bool npa_ = false;
  std::string collapsible_;
};

// ---- the network ----

SimulatedAdNetwork::SimulatedAdNetwork(engine::World& world, AdNetworkSettings settings,
                                       bool worker)
    : AdNetwork(world),
      world_(world),
      settings_(std::move(settings)),
      delivery_(world.mainThreadQueue(), worker),
      self_(std::make_shared<SimulatedAdNetwork*>(this)) {}

// Clears the shared cell, so a show, load or hide on an ad or view the game still holds finds null
// and does not reach the network.
SimulatedAdNetwork::~SimulatedAdNetwork() { *self_ = nullptr; }

SimulatedAdNetwork& SimulatedAdNetwork::install(engine::World& world, AdNetworkSettings settings,
                                                bool worker) {
  // A network that is already there keeps its own settings; the ones passed in are dropped.
  if (SimulatedAdNetwork* existing = of(world)) return *existing;
  return world.addSystem<SimulatedAdNetwork>(world, std::move(settings), worker);
}

double SimulatedAdNetwork::now() const { return world_.time().unscaledTime(); }

void SimulatedAdNetwork::later(double seconds, std::function<void()> work) {
  delivery_.schedule(now() + seconds, std::move(work));
}

double SimulatedAdNetwork::loadLatency() {
  return world_.random().range(static_cast<float>(settings_.loadLatencyMin),
                               static_cast<float>(settings_.loadLatencyMax));
}

// The number is drawn before the rate is looked at, so rates of 0 and 1 use up one draw too and
// changing a rate does not shift later draws. At a rate of 0.25 a draw of 0.1 succeeds and one of
// 0.25 does not.
bool SimulatedAdNetwork::roll(double rate) {
  const float draw = world_.random().value();
  if (rate >= 1.0) return true;
  return rate > 0.0 && draw < rate;
}

std::optional<AdError> SimulatedAdNetwork::loadOutcome(const std::string& unitId) {
  // Both draws are made whatever the answer, so one request always takes the same share of the
  // random sequence.
  const bool failed = roll(settings_.loadFailureRate);
  // The roll is for a miss: a fill rate of 0.9 misses on draws below about 0.1.
  const bool filled = !roll(1.0 - settings_.fillRate);
  // The order settles which error wins: a malformed id is reported even when the network is
  // disabled, and a network error hides a missing fill.
  if (!wellFormedUnit(unitId))
    return AdError{AdError::Code::InvalidRequest,
                   "Invalid request: '" + unitId + "' is not an ad unit id."};
  if (!settings_.enabled || failed)
    return AdError{AdError::Code::NetworkError, "Network error: the request did not go through."};
  if (!filled) return AdError{AdError::Code::NoFill, "No fill."};
  return std::nullopt;
}

std::int64_t SimulatedAdNetwork::paidMicros(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner:
      return settings_.bannerPaidMicros;
    case AdFormat::Interstitial:
      return settings_.interstitialPaidMicros;
    case AdFormat::Rewarded:
      return settings_.rewardedPaidMicros;
    case AdFormat::RewardedInterstitial:
      return settings_.rewardedInterstitialPaidMicros;
    case AdFormat::AppOpen:
      return settings_.appOpenPaidMicros;
  }
  // Reached only by a value outside the listed formats, which earns nothing.
  return 0;
}

void SimulatedAdNetwork::observe(AdFormat format, const char* event, const std::string& unit,
                                 const std::string& size) {
  AdNetworkEvent e{format, event, unit, size};
  notify(e);
}

void SimulatedAdNetwork::openLink() { services().links->openLink(settings_.clickUrl); }

// Latency and outcome are drawn now and only the answer waits. Failure is passed on as an empty
// optional, success as the adapter list.
void SimulatedAdNetwork::initialize(InitializationCallback done) {
  const double latency = world_.random().range(static_cast<float>(settings_.initLatencyMin),
                                               static_cast<float>(settings_.initLatencyMax));
  const bool failed = roll(settings_.initFailureRate);
  later(latency, [done = std::move(done), failed] {
    if (!done) return;
    if (failed) {
      done(std::nullopt);
      return;
    }
    InitializationStatus status;
    status.adapters.assign(std::begin(kAdapters), std::end(kAdapters));
    done(status);
  });
}

void SimulatedAdNetwork::setRequestConfiguration(RequestConfiguration configuration) {
  configuration_ = std::move(configuration);
}

void SimulatedAdNetwork::loadFullScreen(AdFormat format, const std::string& unitId,
                                        const AdRequest& request, LoadCallback<FullScreenAd> done) {
  observe(format, "load", unitId);
  const double latency = loadLatency();
  const std::optional<AdError> error = loadOutcome(unitId);
  // The ad is built at request time, with the personalisation that held then, but the game gets it
  // only with the answer. On an error it stays null and the callback receives the error instead.
  auto ad =
      error ? nullptr : std::make_shared<Ad>(self_, format, unitId, request.nonPersonalised());
  later(latency, [this, format, unitId, error, ad, done = std::move(done)] {
    if (error) {
      AdNetworkEvent e{format, "failed", unitId};
      e.error = error->toString();
      notify(e);
    } else {
      observe(format, "loaded", unitId);
    }
    if (done) done(ad, error);
  });
}

std::shared_ptr<BannerView> SimulatedAdNetwork::createBanner(const std::string& unitId, AdSize size,
                                                             AdPosition position) {
  auto banner = std::make_shared<Banner>(self_, nextBannerId_++, unitId, size, position);
  // Only a weak reference is kept: the caller owns the view, and it vanishes from the network when
  // the caller lets go.
  banners_.push_back(banner);
  return banner;
}

std::vector<ShownBanner> SimulatedAdNetwork::visibleBanners() const {
  std::vector<ShownBanner> out;
  for (const auto& weak : banners_) {
    auto b = weak.lock();
    if (b == nullptr || !b->visible()) continue;
    out.push_back(
        {b->id(), b->size(), b->position(), bannerCreative(b->size()), b->nonPersonalised()});
  }
  return out;
}

std::optional<ShownFullScreen> SimulatedAdNetwork::presented() const {
  if (presented_ == nullptr) return std::nullopt;
  ShownFullScreen s;
  s.format = presented_->format();
  s.creative = presented_->creative();
  s.nonPersonalised = presented_->nonPersonalised();
  s.rewarded = isRewarded(s.format);
  // Formats without a reward report zero instead of a countdown.
  s.secondsLeft = s.rewarded ? presented_->secondsLeft(*this) : 0.0;
  return s;
}

void SimulatedAdNetwork::closePresented() {
  if (presented_ == nullptr) return;
  // The slot is emptied before close runs, and the local reference keeps the ad alive meanwhile.
  // Another ad may be shown from here on, even before "closed" is delivered.
  auto ad = std::move(presented_);
  presented_ = nullptr;
  ad->close(*this);
}

void SimulatedAdNetwork::clickPresented() {
  if (presented_ != nullptr) presented_->click(*this);
}

void SimulatedAdNetwork::clickBanner(int id) {
  for (const auto& weak : banners_) {
    auto b = weak.lock();
    // A click on a hidden, unfilled or destroyed view is ignored, as is an unknown id.
    if (b != nullptr && b->id() == id && b->visible()) {
      b->click(*this);
      return;
    }
  }
}

void SimulatedAdNetwork::bannerDrawn(int id) {
  for (const auto& weak : banners_) {
    auto b = weak.lock();
    if (b != nullptr && b->id() == id) {
      b->drawn(*this);
      return;
    }
  }
}

// Runs the reward countdown before the delivery clock moves, so a reward that falls due this frame
// is already queued when deliveries advance.
void SimulatedAdNetwork::beginFrame() {
  if (presented_ != nullptr) presented_->tick(*this);
  // Views the game let go of are forgotten.
  std::erase_if(banners_, [](const std::weak_ptr<Banner>& b) { return b.expired(); });
  delivery_.advance(now());
}

}  // namespace platform
