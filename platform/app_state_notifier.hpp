#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace platform {

/// Whether the game is the window the user works in.
enum class AppState { Foreground, Background };

/// "Foreground" or "Background".
std::string_view appStateName(AppState state);

/// Tells the game when it goes to the background and comes back, and when it is paused and
/// resumed. On the desktop the window layer raises these: window focus gained or lost is the
/// foreground or background change, the window being minimised or restored is the pause.
///
/// Listeners run on the thread that raises, the main thread. A listener may subscribe or
/// unsubscribe others (or itself) while a change is being delivered; one that is removed
/// before its turn is not called, one added during delivery hears the next change.
class AppStateNotifier {
 public:
  using StateListener = std::function<void(AppState)>;
  using PauseListener = std::function<void(bool paused)>;
  /// 0 is never a subscription, so holders can use it for "none".
  using Subscription = unsigned long;

  Subscription subscribeState(StateListener listener);
  Subscription subscribePause(PauseListener listener);
  /// Unknown or already removed subscriptions are ignored.
  void unsubscribe(Subscription subscription);

  void raiseState(AppState state);
  void raisePause(bool paused);

  int listenerCount() const { return static_cast<int>(state_.size() + pause_.size()); }

 private:
  template <class L>
  struct Slot {
    Subscription id;
    L listener;
  };

  std::vector<Slot<StateListener>> state_;
  std::vector<Slot<PauseListener>> pause_;
  Subscription next_ = 1;
};

}  // namespace platform
