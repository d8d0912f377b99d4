#pragma once

#include <memory>
#include <string>

#include "monetisation/ad_unit_script.hpp"

/// The anchored adaptive banner across the whole bottom edge. Every request (load or show)
/// replaces the view with a freshly loaded one at the current screen width.
class AdaptiveBannerAdScript : public AdUnitScript {
 public:
  std::shared_ptr<platform::BannerView> _adaptiveBannerView;
  std::string _adUnitAdaptiveBannerId;

  void RequestAdaptiveBanner();
  void HideAdaptiveBanner();
  void DestroyAdaptiveBanner();
  void OnAdaptiveBannerAdLoaded();
  void OnAdaptiveBannerAdLoadFailed(const platform::AdError& error);
};
