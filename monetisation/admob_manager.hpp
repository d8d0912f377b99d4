#pragma once

#include "engine/core/component.hpp"

/// The secondary ad manager, which the facade reaches for the extra top-right banner and the
/// collapsible bottom banner only.
///
/// This is the face the facade sees; the implementation derives from it. A manager registers
/// itself as `instance` when its object first runs and leaves the registration when destroyed;
/// a subclass that overrides onStart or onDestroy calls these first.
class AdmobManager : public engine::Component {
 public:
  static AdmobManager* instance;

  virtual void ShowTopRightBanner() = 0;
  virtual void HideTopRightBannerAd() = 0;
  virtual void LoadCollapsiveBannerAd() = 0;

 protected:
  void onStart() override;
  void onDestroy() override;
};
