#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/component.hpp"
#include "platform/ad_network.hpp"

class AdController;
class AdmobManagerScript;

/// What every ad format controller shares: the facade whose ad-unit settings it reads (copied
/// from the registered manager when the controller first runs), the network, the request it
/// builds, and the main-thread hand-off of its handlers.
///
/// Work handed off with `queue` or wrapped with `guarded` is dropped when the controller is gone
/// by the time it would run.
class AdUnitScript : public engine::Component {
 public:
  AdController* adController = nullptr;

 protected:
  void onStart() override;

  platform::AdNetwork* network() const;
  static AdmobManagerScript* manager();
  /// An empty request, flagged non-personalised until the player has agreed to personalised ads.
  platform::AdRequest request() const;
  /// The test id when the facade's `useTestAds` is on, else the production id; empty (an
  /// invalid request) without a facade.
  std::string chooseId(std::string AdController::*testId,
                       std::string AdController::*productionId) const;

  /// Runs `work` on the main thread in the next frame.
  void queue(std::function<void()> work);
  /// `f`, but doing nothing once this controller is gone.
  template <class F>
  auto guarded(F f) {
    return [alive = std::weak_ptr<int>(alive_), f = std::move(f)](auto&&... args) mutable {
      if (alive.expired()) return;
      f(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
