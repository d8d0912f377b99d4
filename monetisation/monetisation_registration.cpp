/*
 * Ties each monetisation component type to the name under which scene files can hold it. `add` is
 * called once per type, with the type as template argument and its name as a string, and the two
 * are spelled alike throughout. Types such as FirebaseManager and RateScript also carry a static
 * `bind` that lists their fields and callable methods by name.
 */
#include "monetisation/monetisation_registration.hpp"

#include "engine/scene/component_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "monetisation/ad_controller.hpp"
#include "monetisation/ad_overlay.hpp"
#include "monetisation/adaptive_banner_ad_script.hpp"
#include "monetisation/admob_manager.hpp"
#include "monetisation/admob_manager_script.hpp"
#include "monetisation/app_open_ad_script.hpp"
#include "monetisation/banner_ad_script.hpp"
#include "monetisation/call_backs_controller.hpp"
#include "monetisation/consent_form_view.hpp"
#include "monetisation/cross_promotion_call.hpp"
#include "monetisation/firebase_manager.hpp"
#include "monetisation/interstitial_ad_script.hpp"
#include "monetisation/medium_banner_ad_script.hpp"
#include "monetisation/native_share_button.hpp"
#include "monetisation/rate_check_on_show.hpp"
#include "monetisation/rate_script.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "monetisation/rewarded_ad_script.hpp"
#include "monetisation/rewarded_interstitial_ad_script.hpp"
#include "monetisation/rewards_handler.hpp"
#include "monetisation/share_manager.hpp"
#include "monetisation/show_consent_form.hpp"

// The compiler does not check the strings, so renaming a class leaves its registered name, and the
// scenes that use it, unchanged until the string is edited too.
void registerMonetisationComponents(engine::ComponentRegistry& registry) {
  registry.add<AdController>("AdController");
  registry.add<RemoteConfigHandler>("RemoteConfigHandler");
  registry.add<FirebaseManager>("FirebaseManager");
  // the ad network manager and its placements
  registry.add<AdmobManagerScript>("AdmobManagerScript");
  registry.add<BannerAdScript>("BannerAdScript");
  // The two corner banners have no header of their own in the list above; their declarations come
  // in through one of the headers there.
  registry.add<TopLeftBannerAdScript>("TopLeftBannerAdScript");
  registry.add<TopRightBannerAdScript>("TopRightBannerAdScript");
  registry.add<MediumBannerAdScript>("MediumBannerAdScript");
  registry.add<AdaptiveBannerAdScript>("AdaptiveBannerAdScript");
  registry.add<InterstitialAdScript>("InterstitialAdScript");
  registry.add<RewardedAdScript>("RewardedAdScript");
  registry.add<RewardedInterstitialAdScript>("RewardedInterstitialAdScript");
  registry.add<AppOpenAdScript>("AppOpenAdScript");
  registry.add<AdmobManager>("AdmobManager");
  registry.add<ShowConsentForm>("ShowConsentForm");
  registry.add<AdOverlay>("AdOverlay");
  registry.add<ConsentFormView>("ConsentFormView");
  // sharing, rating, rewards and cross-promotion
  registry.add<NativeShareButton>("NativeShareButton");
  registry.add<ShareManager>("ShareManager");
  registry.add<RateScript>("RateScript");
  // Its only work is in `onEnable`, so it declares no `bind` and has no fields for a scene to set.
  registry.add<RateCheckOnShow>("RateCheckOnShow");
  registry.add<RewardsHandler>("RewardsHandler");
  registry.add<CrossPromotionCall>("CrossPromotionCall");
  registry.add<CallBacksController>("CallBacksController");
}
