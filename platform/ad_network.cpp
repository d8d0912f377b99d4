/*
 * Gives the network's enums, sizes and errors their printable names and passes ad steps on. A
 * network reports a step through notify, which first logs paid and reward steps for analytics and
 * then calls the observer, if one is set.
 */
#include "platform/ad_network.hpp"

#include <algorithm>
#include <cmath>

#include "platform/online_services.hpp"

namespace platform {

void AdNetwork::notify(const AdNetworkEvent& event) const {
  if (event.event == "paid")
    logAdImpression(world_, adFormatName(event.format));
  else if (event.event == "reward")
    logAdReward(world_, adFormatName(event.format), static_cast<int>(std::lround(event.amount)));
  if (observer_) observer_(event);
}

const char* adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewarded_interstitial";
    case AdFormat::AppOpen:
      return "app_open";
  }
  // Reached only by a value that matches no enumerator; the caller still gets a valid string.
  return "banner";
}

const char* adPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "top";
    case AdPosition::TopLeft:
      return "top_left";
    case AdPosition::TopRight:
      return "top_right";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::BottomLeft:
      return "bottom_left";
  }
  return "top";
}

const char* adapterStateName(AdapterStatus::State state) {
  return state == AdapterStatus::State::Ready ? "Ready" : "NotReady";
}

AdSize AdSize::anchoredAdaptive(int width) {
  // Seven percent of the width, rounded, then held within 50 to 90: 320 gives 22 and so 50, 1000
  // gives 70, 1500 gives 105 and so 90.
  const int height = std::clamp(static_cast<int>(std::lround(width * 0.07)), 50, 90);
  return {width, height, true};
}

std::string AdSize::label() const {
  return (fullWidth ? "adaptive " : "") + std::to_string(width) + "x" + std::to_string(height);
}

bool AdRequest::nonPersonalised() const {
  const auto it = extras.find("npa");
  // Only the exact text "1" counts; a missing key or "true" does not.
  return it != extras.end() && it->second == "1";
}

std::string AdError::toString() const {
  return "Code: " + std::to_string(static_cast<int>(code)) + ", Message: " + message;
}

}  // namespace platform
