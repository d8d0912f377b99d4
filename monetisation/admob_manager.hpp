#pragma once

#include <memory>
#include <vector>

#include "monetisation/ad_unit_script.hpp"

namespace engine {
class GameObject;
}

/// The secondary ad manager, which the facade reaches for the extra top-right banner and the
/// collapsible bottom banner only; it is confined to those paths (it neither starts the network
/// nor asks for consent a second time).
///
/// A manager registers itself as `instance` when its object first runs and leaves the
/// registration when destroyed; a subclass that overrides onStart or onDestroy calls these
/// first. Unlike a plain request, it keeps every collapsible banner it made, so
/// `DestroyCollapsibleBanners` can take them all down again.
class AdmobManager : public AdUnitScript {
 public:
  static AdmobManager* instance;

  /// notice shown when its own rewarded ad is not ready (its rewarded path is not reached)
  engine::GameObject* rewardVideoNotAvailablePopUp = nullptr;
  std::shared_ptr<platform::BannerView> _topRightBannerView;
  /// every collapsible banner requested, oldest first
  std::vector<std::shared_ptr<platform::BannerView>> _collapsibleBannerViews;

  virtual void ShowTopRightBanner();
  virtual void HideTopRightBannerAd();
  virtual void LoadCollapsiveBannerAd();
  void ShowTopRightBannerAd();
  void LoadTopRightBannerAd();
  void CreateTopRightBannerView();
  void DestroyTopRightBannerAd();
  void ListenToTopRightBannerAdEvents();
  /// Removes every collapsible banner made so far.
  void DestroyCollapsibleBanners();

  template <class Type>
  static void bind(Type& type) {
    type.field("rewardVideoNotAvailablePopUp", &AdmobManager::rewardVideoNotAvailablePopUp)
        .method("DestroyCollapsibleBanners", &AdmobManager::DestroyCollapsibleBanners);
  }

 protected:
  void onStart() override;
  void onDestroy() override;
};
