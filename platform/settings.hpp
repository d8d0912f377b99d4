#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/ad_network_settings.hpp"
#include "platform/services_settings.hpp"

namespace platform {

/// The deployment's settings: the game's own package identifier, the hosts and ids of the
/// links it opens, and the ad-unit ids the ad facade starts from.
///
/// Every value has a default here; a JSON file under the game's config folder may override any
/// of them (docs/platform.md gives its layout). Nothing else writes them after loading.
struct Settings {
  /// The game's own package identifier, as the store knows it.
  std::string appId = "com.nutmeg.football";
  /// Host of the store's web pages (app details, developer page).
  std::string storeHost = "play.google.com";
  /// Host of the maker's web site, which serves the privacy policy.
  std::string privacyPolicyHost = "www.nutmeg-football.com";
  /// The maker's developer id in the store.
  std::string developerId = "Nutmeg Football";
  /// The package identifier of the one game the main menu promotes.
  std::string promotedAppId = "com.nutmeg.penalties";
  /// Ad-unit ids by the facade's field name ("appOpenId", "adMobBannerTestId", ...). Every one
  /// defaults to the ad network's published sample unit of its kind.
  std::map<std::string, std::string, std::less<>> adUnitIds = defaultAdUnitIds();
  /// The game's own back end: remote switches, remote settings, analytics, messaging, crash
  /// reports. Offline unless the file names a URL.
  ServicesSettings services;

  /// The facade's ad-unit id fields with the ad network's sample units.
  static std::map<std::string, std::string, std::less<>> defaultAdUnitIds();

  /// The simulated ad network and consent region (the "adNetwork" section).
  AdNetworkSettings adNetwork;

  /// The id under the facade's field name; throws std::out_of_range for a name that is not one.
  const std::string& adUnitId(std::string_view field) const;

  /// "market://details?id=<appId>": the store app's page of this game.
  std::string marketDetailsLink() const;
  /// https://<storeHost>/store/apps/details?id=<id>
  std::string storeDetailsUrl(std::string_view packageId) const;
  /// https://<storeHost>/store/apps/dev?id=<developerId>
  std::string developerPageUrl() const;
  /// https://<privacyPolicyHost>/privacy-policy/
  std::string privacyPolicyUrl() const;

  /// `$XDG_CONFIG_HOME/nutmeg/settings.json`, or `~/.config/nutmeg/settings.json` without it.
  static std::filesystem::path userFile();

  /// Defaults overridden by the file's values. Throws engine::ResourceError naming the file
  /// and the field for anything that is not a sound settings file (unknown keys included).
  static Settings load(const std::filesystem::path& file);
  /// As load, but a missing file gives the defaults, and a bad one is logged as an error and
  /// gives the defaults too: a broken settings file never stops the game.
  static Settings loadOrDefaults(const std::filesystem::path& file);
};

/// Percent-encodes everything but unreserved characters, for a query value.
std::string encodeQueryValue(std::string_view value);

}  // namespace platform
