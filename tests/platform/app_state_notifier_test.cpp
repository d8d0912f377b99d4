/*
 * Checks how app-state and pause changes reach their subscribers. Each test registers lambdas that
 * append to a local list, raises changes and compares the list, so the order of calls counts as
 * much as their content. The list is read right after raising, so delivery has to be finished when
 * the raise call returns.
 */
#include "platform/app_state_notifier.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::AppState;
using platform::AppStateNotifier;
using Strings = std::vector<std::string>;

namespace {

TEST(AppStateNotifierTest, DeliversStateAndPauseToTheirOwnListeners) {
  AppStateNotifier n;
  Strings heard;
  n.subscribeState([&](AppState s) { heard.push_back(std::string(platform::appStateName(s))); });
  n.subscribePause([&](bool paused) { heard.push_back(paused ? "paused" : "resumed"); });
  n.raiseState(AppState::Background);
  n.raisePause(true);
  n.raisePause(false);
  n.raiseState(AppState::Foreground);
  EXPECT_EQ(heard, (Strings{"Background", "paused", "resumed", "Foreground"}));
}

TEST(AppStateNotifierTest, ListenersMayChangeTheListWhileAChangeIsDelivered) {
  AppStateNotifier n;
  Strings heard;
  AppStateNotifier::Subscription second = 0;
  n.subscribeState([&](AppState) {
    heard.push_back("first");
    n.unsubscribe(second);
    n.subscribeState([&](AppState) { heard.push_back("late"); });
  });
  second = n.subscribeState([&](AppState) { heard.push_back("second"); });
  // Declared before the lambda that captures it by reference: the id exists only once
  // subscribeState returns, and the callback reads it later, during delivery.
  AppStateNotifier::Subscription self = 0;
  self = n.subscribeState([&](AppState) {
    heard.push_back("once");
    n.unsubscribe(self);
  });

  n.raiseState(AppState::Foreground);
  EXPECT_EQ(heard, (Strings{"first", "once"}))
      << "removed before its turn, or added during delivery";
  heard.clear();
  // In this round "first" adds one more late listener, which again has to wait, so "late" is heard
  // once and not twice.
  n.raiseState(AppState::Foreground);
  EXPECT_EQ(heard, (Strings{"first", "late"}))
      << "the listener added now waits for the next change";
}

TEST(AppStateNotifierTest, UnsubscribingTwiceOrUnknownIsHarmless) {
  AppStateNotifier n;
  const auto s = n.subscribePause([](bool) {});
  n.unsubscribe(s);
  n.unsubscribe(s);
  n.unsubscribe(0);
  n.unsubscribe(12345);
  EXPECT_EQ(n.listenerCount(), 0);
}

}  // namespace
