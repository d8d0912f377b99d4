#pragma once

#include <memory>
#include <string>

#include "monetisation/ad_unit_script.hpp"

/// The medium rectangle (300 × 250, bottom left). Same life cycle as the standard banner, but
/// every operation except the creation of its view runs through the main-thread queue, so a
/// request takes effect in the next frame. Where it is drawn is the ad overlay's business: it
/// keeps clear of the controls on screen.
class MediumBannerAdScript : public AdUnitScript {
 public:
  std::shared_ptr<platform::BannerView> _mediumBannerView;
  std::string _adUnitMediumBannerId;

  void LoadMediumBannerAd();
  void ShowMediumBanner();
  void ShowMediumBannerAd();
  void HideMediumBannerAd();
  void DestroyMediumBannerAd();
  void CreateMediumBannerView();
  void ListenToMediumBannerAdEvents();
  void LogMediumBannerResponseInfo();
};
