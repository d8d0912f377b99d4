// NUTMEG_AD_NETWORK of any content. A value the parser accepts must be one the settings file
// would accept too: rates from 0 to 1, seconds from 0 to 3600, amounts of 0 or more, text without
// control characters; a refused value changes nothing.
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/ad_network_settings.hpp"

namespace {

bool plain(const std::string& s) {
  if (s.empty()) return false;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool inRange(double v, double low, double high) {
  return std::isfinite(v) && v >= low && v <= high;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::AdNetworkSettings s;
  try {
    s.applyOverrides(text, "NUTMEG_AD_NETWORK");
  } catch (const std::invalid_argument&) {
    const platform::AdNetworkSettings fresh;
    if (s.fillRate != fresh.fillRate || s.currency != fresh.currency ||
        s.rewardAmount != fresh.rewardAmount)
      std::abort();  // a refused variable changed a value
    return 0;
  }
  for (const double rate : {s.fillRate, s.initFailureRate, s.loadFailureRate, s.openFailureRate})
    if (!inRange(rate, 0.0, 1.0)) std::abort();
  for (const double seconds :
       {s.initLatencyMin, s.initLatencyMax, s.loadLatencyMin, s.loadLatencyMax, s.rewardSeconds})
    if (!inRange(seconds, 0.0, 3600.0)) std::abort();
  if (s.initLatencyMin > s.initLatencyMax || s.loadLatencyMin > s.loadLatencyMax) std::abort();
  if (!inRange(s.rewardAmount, 0.0, 1e9)) std::abort();
  for (const auto micros : {s.bannerPaidMicros, s.interstitialPaidMicros, s.rewardedPaidMicros,
                            s.rewardedInterstitialPaidMicros, s.appOpenPaidMicros})
    if (micros < 0) std::abort();
  if (!plain(s.currency) || !plain(s.rewardType) || !plain(s.clickUrl) || !plain(s.consentRegion))
    std::abort();
  return 0;
}
