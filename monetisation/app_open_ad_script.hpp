#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "monetisation/ad_unit_script.hpp"

/// The app-open ad: loaded by the manager once the network is ready, shown on request while it
/// is younger than `TIMEOUT` (otherwise the request reloads it), and reloaded at once when it
/// closes or fails to open.
///
/// While the manager's `isAdIsShowing` is set (an interstitial or a rewarded ad is on screen or
/// has just closed) a show request is held back, and made once the flag clears, so two
/// full-screen ads never meet.
class AppOpenAdScript : public AdUnitScript {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  std::chrono::system_clock::duration TIMEOUT = std::chrono::hours(4);
  std::chrono::system_clock::time_point _expireTime{};
  std::shared_ptr<platform::FullScreenAd> _appOpenAd;
  std::string _adUnitAppOpenId;
  /// the current local time; tests put their own clock in
  Clock clock = [] { return std::chrono::system_clock::now(); };

  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void OnAppStateChanged(bool foreground);
  void LogResponseInfo();
  /// A show request waits for the other full-screen ad to finish.
  bool heldBack() const { return heldBack_; }
  /// Forgets an ad held back behind another one, so it does not open once that one has gone
  /// (a match has started meanwhile).
  void DropHeldBack();

 private:
  void registerHandlers(const std::shared_ptr<platform::FullScreenAd>& ad);
  bool heldBack_ = false;
};
