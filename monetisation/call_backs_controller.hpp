#pragma once

#include "engine/core/component.hpp"

/// Holds the rewarded video's callback for the secondary ad manager, whose reward calls
/// CallBackVideoWatched (which grants nothing). Registers itself as `instance` when it first
/// runs.
class CallBacksController : public engine::Component {
 public:
  static CallBacksController* instance;

  void CallBackVideoWatched();

  template <class Type>
  static void bind(Type& type) {
    type.method("CallBackVideoWatched", &CallBacksController::CallBackVideoWatched);
  }

 protected:
  void onStart() override;
  void onDestroy() override;
};
