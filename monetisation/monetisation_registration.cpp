#include "monetisation/monetisation_registration.hpp"

#include "engine/scene/component_registry.hpp"
#include "monetisation/ad_controller.hpp"
#include "monetisation/call_backs_controller.hpp"
#include "monetisation/cross_promotion_call.hpp"
#include "monetisation/native_share_button.hpp"
#include "monetisation/rate_check_on_show.hpp"
#include "monetisation/rate_script.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "monetisation/rewards_handler.hpp"
#include "monetisation/share_manager.hpp"

void registerMonetisationComponents(engine::ComponentRegistry& registry) {
  registry.add<AdController>("AdController");
  registry.add<RemoteConfigHandler>("RemoteConfigHandler");
  // sharing, rating, rewards and cross-promotion
  registry.add<NativeShareButton>("NativeShareButton");
  registry.add<ShareManager>("ShareManager");
  registry.add<RateScript>("RateScript");
  registry.add<RateCheckOnShow>("RateCheckOnShow");
  registry.add<RewardsHandler>("RewardsHandler");
  registry.add<CrossPromotionCall>("CrossPromotionCall");
  registry.add<CallBacksController>("CallBacksController");
}
