#pragma once

#include <functional>
#include <memory>
#include <string>

#include "monetisation/ad_unit_script.hpp"

namespace engine {
class GameObject;
}

/// The rewarded ad: shown on request with a callback that runs once the player has watched it
/// to the end; without a ready ad it shows the no-video notice and reloads. Audio pauses while it
/// is open; it reloads 1 s after it closes and 5 s after it fails to open.
class RewardedAdScript : public AdUnitScript {
 public:
  /// the notice that no video is available; may be empty
  engine::GameObject* rewardVideoNotAvailablePopUp = nullptr;
  std::shared_ptr<platform::FullScreenAd> _rewardedAd;
  std::string _adUnitRewardId;
  /// run when the player earns the reward; kept until the next show
  std::function<void()> onRewardEarned;

  void LoadRewardAd();
  void ShowRewardAd(std::function<void()> onReward);
  void DestroyRewardAd();
  void IsRewardShown();
  bool IsRewardLoaded() const;
  void LogRewardResponseInfo();
  /// The notice's button: takes the notice down.
  void HideRewardVideoNotAvailablePopUp();

  template <class Type>
  static void bind(Type& type) {
    type.field("rewardVideoNotAvailablePopUp", &RewardedAdScript::rewardVideoNotAvailablePopUp)
        .method("HideRewardVideoNotAvailablePopUp",
                &RewardedAdScript::HideRewardVideoNotAvailablePopUp);
  }

 private:
  void registerHandlers(const std::shared_ptr<platform::FullScreenAd>& ad);
};
