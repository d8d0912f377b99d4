#pragma once

#include <memory>
#include <string>

#include "monetisation/ad_unit_script.hpp"

/// The interstitial: keeps at most one loaded ad, shows it on request (or reloads when none is
/// ready), pauses the game's audio while it is open, and loads the next one a moment after it
/// closes or fails to open. Its paid event drives the extra app-open rule (`ShowOpenApp`), which
/// the remote switches "ExtraOpenApp" and "ExtraOpenApp_Show3" govern.
class InterstitialAdScript : public AdUnitScript {
 public:
  bool isInterstitialIsShowing = false;
  std::string _adUnitInterstitialId;
  std::shared_ptr<platform::FullScreenAd> _interstitialAd;
  /// paid interstitials counted by the extra app-open rule (every third one with
  /// "ExtraOpenApp_Show3"); never reset during a run
  static int OpenAppBool;

  void LoadInterstitialAd();
  void ShowInterstitialAd();
  void DestroyInterstitialAd();
  void IsInterstitialShown();
  void ShowOpenApp();
  void RegisterInterstitialEventHandlers(const std::shared_ptr<platform::FullScreenAd>& ad);
};
