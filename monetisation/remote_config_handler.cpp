#include "monetisation/remote_config_handler.hpp"

#include <spdlog/spdlog.h>

#include <array>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "platform/online_services.hpp"

RemoteConfigHandler* RemoteConfigHandler::Instance = nullptr;

namespace {

// The delivered keys in the order they are applied; "MrecAd" sets MRECAd.
struct SwitchKey {
  const char* key;
  bool RemoteConfigHandler::*field;
};
// Pointers to members let one loop apply all eleven; a new switch needs its field and a row here,
// or its key is not read.
constexpr std::array<SwitchKey, 11> kSwitchKeys{{
    {"BannerAd", &RemoteConfigHandler::BannerAd},
    {"InterstitialAd", &RemoteConfigHandler::InterstitialAd},
    {"InterstitialAd_Short", &RemoteConfigHandler::InterstitialAd_Short},
    {"RewardedAd", &RemoteConfigHandler::RewardedAd},
    {"RewardedInterstitialAd", &RemoteConfigHandler::RewardedInterstitialAd},
    {"AppOpenAd", &RemoteConfigHandler::AppOpenAd},
    {"MrecAd", &RemoteConfigHandler::MRECAd},
    {"HeavyAds", &RemoteConfigHandler::HeavyAds},
    {"FromFirstScreen", &RemoteConfigHandler::FromFirstScreen},
    {"ExtraOpenApp", &RemoteConfigHandler::ExtraOpenApp},
    {"ExtraOpenApp_Show3", &RemoteConfigHandler::ExtraOpenApp_Show3},
}};

}  // namespace

void RemoteConfigHandler::onCreate() {
  chain_ = std::make_shared<Chain>(Chain{this, platform::OnlineServices::find(world())});
  const ChainPtr chain = chain_;
  if (Instance == nullptr) {
    Instance = this;
  } else if (Instance != this) {
    // A second holder removes its own object and `Instance` stays with the first, yet the second
    // one's chain still starts below.
    world().destroy(gameObject());
  }
  initializeStep(chain, [chain] {
    signInStep(chain, [chain] {
      // A holder that removed itself is not subscribed; its fetch still reaches the others.
      if (RemoteConfigHandler* holder = chain->holder) {
        // The raw pointer captured here is valid as long as the subscription lasts, because
        // `onDestroy` unsubscribes before the holder is gone.
        holder->subscription_ =
            chain->services->switches().subscribe([holder] { holder->ApplyRemoteConfig(); });
      }
      fetchStep(chain);
    });
  });
}

void RemoteConfigHandler::onDestroy() {
  // The facade reads the switches of whichever holder is registered; a dangling one would be
  // read after its object is gone.
  if (Instance == this) Instance = nullptr;
  if (chain_) {
    // The id is set only after the initialise step has found services, so a non-zero value also
    // means that `services` is not null.
    if (subscription_ != 0) chain_->services->switches().unsubscribe(subscription_);
    subscription_ = 0;
    chain_->holder = nullptr;
  }
}

void RemoteConfigHandler::InitializeServices(std::function<void()> next) {
  initializeStep(chain_, std::move(next));
}

void RemoteConfigHandler::SignInAnonymously(std::function<void()> next) {
  signInStep(chain_, std::move(next));
}

void RemoteConfigHandler::FetchConfigsAsync() { fetchStep(chain_); }

// The steps touch only the shared chain and the services, so that the chain of a holder that is
// gone runs on safely.
void RemoteConfigHandler::initializeStep(const ChainPtr& chain, std::function<void()> next) {
  // The later steps use `services` directly, so the chain has to pass this check first.
  if (chain->services == nullptr) {
    spdlog::error("RemoteConfigHandler: services initialisation failed: no services in this world");
    return;
  }
  platform::ServicesConnection& c = chain->services->connection();
  if (c.coreState() != platform::ServicesConnection::CoreState::Uninitialized) {
    next();
    return;
  }
  c.initialize([next = std::move(next)](const std::string& error) {
    if (!error.empty()) {
      spdlog::error("RemoteConfigHandler: services initialisation failed: {}", error);
      return;
    }
    next();
  });
}

void RemoteConfigHandler::signInStep(const ChainPtr& chain, std::function<void()> next) {
  platform::ServicesConnection& c = chain->services->connection();
  if (c.signedIn()) {
    next();
    return;
  }
  c.signInAnonymously([next = std::move(next), offline = c.offline()](const std::string& error) {
    if (!error.empty()) {
      // Without a back end (the default) the authored switches are what the game runs on: no
      // fault to report.
      if (offline) {
        spdlog::info("RemoteConfigHandler: {}; the authored switches stay",
                     platform::ServicesConnection::offlineError());
      } else {
        spdlog::error("RemoteConfigHandler: {}", error);
      }
      return;
    }
    next();
  });
}

void RemoteConfigHandler::fetchStep(const ChainPtr& chain) {
  chain->services->switches().fetch([](const std::string& error) {
    if (!error.empty()) spdlog::error("RemoteConfigHandler: {}", error);
  });
}

bool RemoteConfigHandler::LoadKeyValue(bool defaultVal, std::string_view keyName) const {
  const platform::OnlineServices* services = chain_ ? chain_->services : nullptr;
  if (services == nullptr || !services->switches().has(keyName)) return defaultVal;
  return services->switches().getBool(keyName, false);
}

void RemoteConfigHandler::ApplyRemoteConfig() {
  // Test mode leaves the switches as they are but still counts as initialised.
  if (!isTestMode) {
    // The current value serves as the default: if BannerAd is true and its key was not delivered
    // it stays true, while a delivered false turns it off.
    for (const SwitchKey& k : kSwitchKeys) this->*k.field = LoadKeyValue(this->*k.field, k.key);
  }
  isInitialized = true;
}
