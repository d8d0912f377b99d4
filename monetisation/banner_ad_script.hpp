#pragma once

#include <memory>
#include <string>

#include "monetisation/ad_unit_script.hpp"

/// The standard banner (320 × 50, top centre). It holds at most one view: the first show
/// creates and loads it, later shows make it visible again, hide keeps its ad, destroy discards
/// it; a new ad comes only with an explicit load. The top-left and top-right banners are the same
/// controller at another corner with other ids.
class BannerAdScript : public AdUnitScript {
 public:
  std::shared_ptr<platform::BannerView> _bannerView;
  std::string _adUnitBannerId;

  void LoadBannerAd();
  void ShowBanner();
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();
  void CreateBannerView();
  void ListenToBannerAdEvents();
  void LogBannerResponseInfo();

 protected:
  virtual platform::AdPosition position() const { return platform::AdPosition::Top; }
  virtual std::string unitId() const;
};

/// The standard banner at the top-left corner.
class TopLeftBannerAdScript : public BannerAdScript {
 protected:
  platform::AdPosition position() const override { return platform::AdPosition::TopLeft; }
  std::string unitId() const override;
};

/// The standard banner at the top-right corner.
class TopRightBannerAdScript : public BannerAdScript {
 protected:
  platform::AdPosition position() const override { return platform::AdPosition::TopRight; }
  std::string unitId() const override;
};
