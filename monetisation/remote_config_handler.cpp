#include "monetisation/remote_config_handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

RemoteConfigHandler* RemoteConfigHandler::Instance = nullptr;

void RemoteConfigHandler::onCreate() {
  if (Instance == nullptr) {
    Instance = this;
  } else if (Instance != this) {
    world().destroy(gameObject());
  }
}

void RemoteConfigHandler::onDestroy() {
  // The facade reads the switches of whichever holder is registered; a dangling one would be
  // read after its object is gone.
  if (Instance == this) Instance = nullptr;
}
