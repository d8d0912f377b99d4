/*
 * Works out a status by testing the world's services from the most basic condition on, the first
 * failure deciding, and posts it to the main thread queue, so `done` does not run inside the call.
 */
#include "platform/services_availability.hpp"

#include "platform/online_services.hpp"

namespace platform {

const char* dependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

void checkServicesAvailability(engine::World& world, std::function<void(DependencyStatus)> done) {
  DependencyStatus status = DependencyStatus::Available;
  // `s` stays in scope for the branches below, where it is known to be non-null.
  if (OnlineServices* s = OnlineServices::find(world); s == nullptr) {
    status = DependencyStatus::UnavailableMissing;
  } else if (!s->connection().offline() && !isServicesUrl(s->connection().settings().url)) {
    // Offline skips this test, as it has no URL to judge.
    status = DependencyStatus::UnavailableInvalid;
  } else if (!s->analytics().queue().journal().empty() && !s->analytics().queue().persistent()) {
    status = DependencyStatus::UnavailablePermission;
  }
  world.mainThreadQueue().post([status, done = std::move(done)] { done(status); });
}

}  // namespace platform
