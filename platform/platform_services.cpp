/*
 * One process-wide set of service pointers, made on first use from the desktop objects, is what
 * `services()` hands out and what ScopedServices swaps and restores.
 */
#include "platform/platform_services.hpp"

#include <stdexcept>

namespace platform {

namespace {

Services& current() {
  static Services s = [] {
    DesktopPlatform& d = desktopPlatform();
    return Services{&d.settings,    &d.network,  &d.links,    &d.identity,
                    &d.screenAwake, &d.appState, &d.clipboard};
  }();
  return s;
}

}  // namespace

// `settings` is declared first in the class, so it is loaded before links and identity read from
// it.
DesktopPlatform::DesktopPlatform()
    : settings(Settings::loadOrDefaults(Settings::userFile())),
      links(settings.storeHost),
      identity(settings.appId) {}

DesktopPlatform& desktopPlatform() {
  static DesktopPlatform platform;
  return platform;
}

const Services& services() { return current(); }

ScopedServices::ScopedServices(const Services& replacement) : previous_(current()) {
  // Checked before the swap: a constructor that throws gets no destructor call, so nothing would
  // put the old set back.
  if (replacement.settings == nullptr || replacement.network == nullptr ||
      replacement.links == nullptr || replacement.identity == nullptr ||
      replacement.screen == nullptr || replacement.appState == nullptr ||
      replacement.clipboard == nullptr) {
    throw std::invalid_argument("ScopedServices: every service must be given");
  }
  current() = replacement;
}

ScopedServices::~ScopedServices() { current() = previous_; }

}  // namespace platform
