#pragma once

#include <functional>

namespace engine {
class World;
}

namespace platform {

/// Whether the game's services can be used at all in this world. Offline (no URL) is
/// available: remote settings keep their defaults, analytics queue on disk, messaging has a
/// local token.
enum class DependencyStatus {
  Available,
  /// the world has no services installed
  UnavailableMissing,
  /// the services URL is not one the client can speak to
  UnavailableInvalid,
  /// the data folder beside the store cannot be written
  UnavailablePermission,
  UnavailableOther,
};
const char* dependencyStatusName(DependencyStatus s);

/// Looks, and hands the answer to `done` at the start of the next frame.
void checkServicesAvailability(engine::World& world, std::function<void(DependencyStatus)> done);

}  // namespace platform
