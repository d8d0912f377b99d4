#pragma once

#include <string>

#include "engine/core/component.hpp"

/// The subscribe-for-coins button: it opens the maker's video channel and, 2 s of game time
/// later, marks the subscribe reward as granted for this run. No currency or score changes.
class RewardsHandler : public engine::Component {
 public:
  /// set once the subscribe reward has been granted in this run
  static bool youtubeCoinsAssigned;

  /// the maker's video-channel page (set with the scene)
  std::string channelUrl = "https://www.youtube.com/@nutmegfootball";

  void OnYoutubeSubscribe();
  void AssignCoinsWithDelay();
  /// Does nothing: no video is offered for coins.
  void OnWatchVideoForCoins();

  template <class Type>
  static void bind(Type& type) {
    type.field("channelUrl", &RewardsHandler::channelUrl)
        .method("OnYoutubeSubscribe", &RewardsHandler::OnYoutubeSubscribe)
        .method("AssignCoinsWithDelay", &RewardsHandler::AssignCoinsWithDelay)
        .method("OnWatchVideoForCoins", &RewardsHandler::OnWatchVideoForCoins);
  }
};
