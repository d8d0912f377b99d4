#pragma once

#include "platform/app_identity.hpp"
#include "platform/app_state_notifier.hpp"
#include "platform/clipboard.hpp"
#include "platform/link_opener.hpp"
#include "platform/network_reachability.hpp"
#include "platform/screen_awake.hpp"
#include "platform/settings.hpp"

namespace platform {

/// The services game code reaches the operating system through. One set serves the process;
/// the game's static operations (the ad facade's placements) use it without any scene object.
/// Every pointer is set; tests put their own in with ScopedServices.
struct Services {
  const Settings* settings = nullptr;
  NetworkReachability* network = nullptr;
  LinkOpener* links = nullptr;
  AppIdentity* identity = nullptr;
  ScreenAwake* screen = nullptr;
  AppStateNotifier* appState = nullptr;
  Clipboard* clipboard = nullptr;
};

/// The desktop's implementations, built on first use with the user's settings file (a missing
/// or broken one gives the built-in settings). The window layer reports its window to
/// `screenAwake` and raises focus and minimise changes on `appState`.
struct DesktopPlatform {
  DesktopPlatform();
  Settings settings;
  InterfaceNetworkReachability network;
  DesktopLinkOpener links;
  SettingsAppIdentity identity;
  SdlScreenAwake screenAwake;
  AppStateNotifier appState;
  SdlClipboard clipboard;
};
DesktopPlatform& desktopPlatform();

/// The current set: the desktop's unless a ScopedServices holds another.
const Services& services();

/// Puts another set of services in place for its lifetime; the previous set comes back when it
/// ends. Scopes nest.
class ScopedServices {
 public:
  explicit ScopedServices(const Services& replacement);
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  Services previous_;
};

}  // namespace platform
