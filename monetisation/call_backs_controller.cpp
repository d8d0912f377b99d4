/*
 * Registers the controller started last as `instance`; destroying an older one leaves that
 * registration alone.
 */
#include "monetisation/call_backs_controller.hpp"

CallBacksController* CallBacksController::instance = nullptr;

void CallBacksController::onStart() { instance = this; }

void CallBacksController::onDestroy() {
  if (instance == this) instance = nullptr;
}

void CallBacksController::CallBackVideoWatched() {}
