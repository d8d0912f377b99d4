#include "platform/app_state_notifier.hpp"

#include <algorithm>

namespace platform {

std::string_view appStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

AppStateNotifier::Subscription AppStateNotifier::subscribeState(StateListener listener) {
  state_.push_back({next_, std::move(listener)});
  return next_++;
}

AppStateNotifier::Subscription AppStateNotifier::subscribePause(PauseListener listener) {
  pause_.push_back({next_, std::move(listener)});
  return next_++;
}

void AppStateNotifier::unsubscribe(Subscription subscription) {
  std::erase_if(state_, [&](const auto& s) { return s.id == subscription; });
  std::erase_if(pause_, [&](const auto& s) { return s.id == subscription; });
}

namespace {

// Walks a snapshot of the ids so that listeners may change the list; each id is looked up again
// before its call, so one removed meanwhile is skipped.
template <class Slots, class... Args>
void deliver(const Slots& slots, Args... args) {
  std::vector<unsigned long> ids;
  ids.reserve(slots.size());
  for (const auto& s : slots) ids.push_back(s.id);
  for (unsigned long id : ids) {
    const auto it =
        std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.id == id; });
    if (it == slots.end()) continue;
    auto listener = it->listener;
    listener(args...);
  }
}

}  // namespace

void AppStateNotifier::raiseState(AppState state) { deliver(state_, state); }

void AppStateNotifier::raisePause(bool paused) { deliver(pause_, paused); }

}  // namespace platform
