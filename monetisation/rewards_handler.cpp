/*
 * Opens the channel link and, two seconds later, sets a static flag that outlives the component;
 * the timer starts whatever became of the link.
 */
#include "monetisation/rewards_handler.hpp"

#include "notices/link_or_notice.hpp"

bool RewardsHandler::youtubeCoinsAssigned = false;

namespace {

constexpr float kRewardDelay = 2.0f;

}  // namespace

void RewardsHandler::OnYoutubeSubscribe() {
  openLinkOrNotice(world(), channelUrl);
  invoke("AssignCoinsWithDelay", kRewardDelay, [this] { AssignCoinsWithDelay(); });
}

void RewardsHandler::AssignCoinsWithDelay() {
  if (!youtubeCoinsAssigned) youtubeCoinsAssigned = true;
}

void RewardsHandler::OnWatchVideoForCoins() {}
