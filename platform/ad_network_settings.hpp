#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {
class JsonFile;
}

namespace platform {

/// How the simulated ad network behaves: how long its answers take, how often it fills, fails
/// or refuses, what each impression earns, and the consent region. The defaults fill nearly
/// every request within a second.
///
/// Set under "adNetwork" in settings.json; the environment variable NUTMEG_AD_NETWORK
/// ("loadFailureRate=1,openFailureRate=1") overrides single values for one run.
struct AdNetworkSettings {
  /// Serve simulated ads at all; off, every load fails as a network error.
  bool enabled = true;
  /// Unscaled seconds from the request to the answer, drawn uniformly from [min, max].
  double initLatencyMin = 0.2;
  double initLatencyMax = 0.5;
  double loadLatencyMin = 0.2;
  double loadLatencyMax = 0.8;
  /// Share of well-formed loads that are served an ad (the rest: no fill).
  double fillRate = 0.98;
  /// Share of each step that fails outright (initialisation, load as a network error, open).
  double initFailureRate = 0.0;
  double loadFailureRate = 0.0;
  double openFailureRate = 0.0;
  /// What one impression earns, in micro-units of `currency`.
  std::int64_t bannerPaidMicros = 1200;
  std::int64_t interstitialPaidMicros = 24000;
  std::int64_t rewardedPaidMicros = 41000;
  std::int64_t rewardedInterstitialPaidMicros = 36000;
  std::int64_t appOpenPaidMicros = 18000;
  std::string currency = "USD";
  /// Unscaled seconds a rewarded format must be watched before it grants its reward.
  double rewardSeconds = 5.0;
  double rewardAmount = 10.0;
  std::string rewardType = "coins";
  /// Where a press on a test creative leads.
  std::string clickUrl = "https://www.nutmeg-football.com/test-ad/";
  /// "EEA" (consent must be asked) or "other".
  std::string consentRegion = "EEA";

  /// Reads the "adNetwork" object of a settings file; unknown keys and bad values fail naming
  /// the file and the field.
  void read(const engine::JsonFile& file, const nlohmann::json& object, const std::string& field);
  /// Applies "key=value,key=value"; throws std::invalid_argument naming `source` and the key.
  void applyOverrides(std::string_view text, std::string_view source);
  /// The environment's NUTMEG_AD_NETWORK, if set; a bad value is logged and ignored.
  void applyEnvironment();
};

}  // namespace platform
