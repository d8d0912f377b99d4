/*
 * Builds the deployment's settings by laying a JSON file over built-in defaults, and makes store
 * and policy links from the result. loadOrDefaults calls load, which starts from a default
 * Settings and overwrites a field only after its value has passed the matching validator. The link
 * builders depend on that: hosts go into the URL as they are because isHost has limited their
 * characters, while ids pass through encodeQueryValue. Loading stops at the first bad value, so a
 * half-applied file is never returned.
 */
#include "platform/settings.hpp"

#include <spdlog/spdlog.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "engine/resources/json_file.hpp"
#include "engine/resources/resource_error.hpp"

namespace platform {

namespace {

// The ad network's published sample units: every request made with them is served test ads,
// which is what a build without production ids must ask for.
constexpr const char* kSampleAppOpen = "ca-app-pub-3940256099942544/9257395921";
constexpr const char* kSampleInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kSampleRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kSampleRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kSampleBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kSampleNative = "ca-app-pub-3940256099942544/2247696110";
// The other mobile platform's samples, for the fields that carry its ids.
constexpr const char* kOtherSampleAppOpen = "ca-app-pub-3940256099942544/5575463023";
constexpr const char* kOtherSampleInterstitial = "ca-app-pub-3940256099942544/4411468910";
constexpr const char* kOtherSampleRewardedInterstitial = "ca-app-pub-3940256099942544/6978759866";
constexpr const char* kOtherSampleRewarded = "ca-app-pub-3940256099942544/1712485313";
constexpr const char* kOtherSampleBanner = "ca-app-pub-3940256099942544/2934735716";
constexpr const char* kOtherSampleNative = "ca-app-pub-3940256099942544/3986624511";

// Accepts two or more dot-separated segments, each starting with a letter and going on with
// letters, digits or underscores. "com.maker.game" counts three; "game" counts one and is refused.
bool isPackageId(std::string_view s) {
  int segments = 0;
  size_t i = 0;
  // The bound includes s.size() so that a trailing dot is noticed: in "com." the second pass
  // starts at 4, finds an empty segment and fails. An empty string fails the same way on the first
  // pass.
  while (i <= s.size()) {
    const size_t end = s.find('.', i);
    const std::string_view seg =
        s.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    if (seg.empty() || !std::isalpha(static_cast<unsigned char>(seg[0]))) return false;
    for (char c : seg) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    ++segments;
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  return segments >= 2;
}

// A bare host name with an optional port: anything more would let a setting carry a path or a
// query into every link built from it.
bool isHost(std::string_view s) {
  const size_t colon = s.find(':');
  const std::string_view name = s.substr(0, colon);
  if (name.empty() || name.front() == '-' || name.front() == '.' || name.back() == '.')
    return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  }
  if (colon == std::string_view::npos) return true;
  // Whatever follows the first colon must be digits, so a second colon, and with it an IPv6
  // address, is refused.
  const std::string_view port = s.substr(colon + 1);
  // The length limit keeps std::stoi within int: five digits reach 99999 at most, which the final
  // comparison then cuts at 65535.
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return std::stoi(std::string(port)) <= 65535;
}

bool isAdUnitId(std::string_view s) {
  const size_t slash = s.find('/');
  // Refuses an empty publisher and a missing slash. A second slash would land in the unit part and
  // fail its digit test.
  if (slash == 0 || slash == std::string_view::npos) return false;
  const std::string_view publisher = s.substr(0, slash);
  const std::string_view unit = s.substr(slash + 1);
  for (char c : publisher) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  if (unit.size() != 10) return false;
  for (char c : unit) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Bytes from 0x80 up are let through, so the text may be UTF-8; links carry it percent-encoded.
bool isPlainText(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

}  // namespace

// The keys matter as much as the values: load accepts an ad-unit field only if it is already in
// this map, so a new field has to be added here before a settings file can name it.
std::map<std::string, std::string, std::less<>> Settings::defaultAdUnitIds() {
  return {
      {"appOpenId", kSampleAppOpen},
      {"adMobInterstitialId", kSampleInterstitial},
      {"adMobRewardedInterstitialId", kSampleRewardedInterstitial},
      {"adMobBannerId", kSampleBanner},
      {"adMobTopRightBannerId", kSampleBanner},
      {"adMobTopLeftBannerId", kSampleBanner},
      {"adMobMediumBannerId", kSampleBanner},
      {"adMobAdaptiveBannerId", kSampleBanner},
      {"adMobCollapsibleBannerId", kSampleBanner},
      {"adMobRewardId", kSampleRewarded},
      {"nativeAdId", kSampleNative},

      {"appOpenIdIOS", kOtherSampleAppOpen},
      {"adMobInterstitialIdIOS", kOtherSampleInterstitial},
      {"adMobRewardedInterstitialIdIOS", kOtherSampleRewardedInterstitial},
      {"adMobBannerIdIOS", kOtherSampleBanner},
      {"adMobMediumBannerIdIOS", kOtherSampleBanner},
      {"adMobAdaptiveBannerIdIOS", kOtherSampleBanner},
      {"adMobTopRightBannerIdIOS", kOtherSampleBanner},
      {"adMobCollapsibleBannerIdIOS", kOtherSampleBanner},
      {"adMobRewardIdIOS", kOtherSampleRewarded},
      {"nativeAdIdIOS", kOtherSampleNative},

      {"appOpenTestId", kSampleAppOpen},
      {"adMobInterstitialTestId", kSampleInterstitial},
      {"adMobRewardedInterstitialTestId", kSampleRewardedInterstitial},
      {"adMobBannerTestId", kSampleBanner},
      {"adMobMediumBannerTestId", kSampleBanner},
      {"adMobAdaptiveBannerTestId", kSampleBanner},
      {"adMobTopRightBannerTestId", kSampleBanner},
      {"adMobCollapsibleBannerTestId", kSampleBanner},
      {"adMobRewardTestId", kSampleRewarded},
      {"nativeAdTestId", kSampleNative},
  };
}

// The map's transparent comparator lets the string_view be looked up without building a
// std::string. The returned reference is tied to this Settings object and must not outlive it.
const std::string& Settings::adUnitId(std::string_view field) const {
  const auto it = adUnitIds.find(field);
  if (it == adUnitIds.end())
    throw std::out_of_range("no ad-unit id setting '" + std::string(field) + "'");
  return it->second;
}

std::string Settings::marketDetailsLink() const {
  return "market://details?id=" + encodeQueryValue(appId);
}

std::string Settings::storeDetailsUrl(std::string_view packageId) const {
  return "https://" + storeHost + "/store/apps/details?id=" + encodeQueryValue(packageId);
}

std::string Settings::developerPageUrl() const {
  // The default id holds a space, so encoding is needed here: "Nutmeg Football" becomes
  // "Nutmeg%20Football".
  return "https://" + storeHost + "/store/apps/dev?id=" + encodeQueryValue(developerId);
}

std::string Settings::privacyPolicyUrl() const {
  return "https://" + privacyPolicyHost + "/privacy-policy/";
}

std::filesystem::path Settings::userFile() {
  // Relative values are to be ignored: the folder must not depend on where the game was started.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An unset, empty or relative value falls through to the home folder.
  if (config != nullptr && std::filesystem::path(config).is_absolute()) {
    return std::filesystem::path(config) / "nutmeg" / "settings.json";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "nutmeg" /
         "settings.json";
}

Settings Settings::load(const std::filesystem::path& file) {
  const engine::JsonFile json(file);
  const nlohmann::json& root = json.root();
  json.expectObject(root, "",
                    {"appId", "storeHost", "privacyPolicyHost", "developerId", "promotedAppId",
                     "adUnitIds", "services", "adNetwork"});

  Settings s;
  // Handles one optional text field: a missing key keeps the default, and a present one must
  // satisfy `valid`. The move comes after the check because the error line still quotes the value.
  auto text = [&](std::string_view key, std::string& out, bool (*valid)(std::string_view),
                  const char* what) {
    const nlohmann::json* j = json.member(root, "", key, false);
    if (j == nullptr) return;
    std::string value = json.string(*j, std::string(key));
    if (!valid(value)) json.fail(std::string(key), "'" + value + "' is not " + what);
    out = std::move(value);
  };
  text("appId", s.appId, isPackageId, "a package identifier (like com.maker.game)");
  text("storeHost", s.storeHost, isHost, "a host name");
  text("privacyPolicyHost", s.privacyPolicyHost, isHost, "a host name");
  text("developerId", s.developerId, isPlainText,
       "a developer id (non-empty, no control characters)");
  text("promotedAppId", s.promotedAppId, isPackageId, "a package identifier (like com.maker.game)");

  if (const nlohmann::json* ids = json.member(root, "", "adUnitIds", false)) {
    if (!ids->is_object()) json.fail("adUnitIds", "expected an object");
    for (const auto& [key, value] : ids->items()) {
      const std::string field = engine::JsonFile::join("adUnitIds", key);
      // Overrides work field by field: ids the file leaves out keep their sample units. The write
      // through `slot` further down relies on `fail` not returning, since an unknown key leaves
      // the iterator at the end.
      const auto slot = s.adUnitIds.find(key);
      if (slot == s.adUnitIds.end()) json.fail(field, "unknown ad-unit id field");
      std::string id = json.string(value, field);
      if (!isAdUnitId(id))
        json.fail(field, "'" + id + "' is not an ad-unit id (publisher/10-digit unit)");
      slot->second = std::move(id);
    }
  }
  if (const nlohmann::json* services = json.member(root, "", "services", false)) {
    s.services = ServicesSettings::parse(json, *services);
  }
  // The section is read into the existing member, while "services" above is parsed into a new
  // value that replaces the old one.
  if (const nlohmann::json* ads = json.member(root, "", "adNetwork", false))
    s.adNetwork.read(json, *ads, "adNetwork");
  return s;
}

Settings Settings::loadOrDefaults(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload keeps the check from throwing. If the path cannot be examined, the
  // result is false and the defaults are used without a log line.
  if (!std::filesystem::exists(file, ec)) return Settings{};
  try {
    // One bad field costs the whole file: valid overrides beside it are dropped too, because load
    // throws before returning anything. Exceptions of types other than ResourceError still reach
    // the caller.
    return load(file);
  } catch (const engine::ResourceError& e) {
    spdlog::error("{}; using the built-in settings", e.what());
    return Settings{};
  }
}

std::string encodeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    // Needed for the table lookups below: a negative char would shift to a negative index.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      // Works byte by byte, high half first: a space (0x20) gives "%20" and a two-byte UTF-8
      // letter gives two escapes. '%' itself becomes "%25", so a value must be encoded once only.
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0x0f];
    }
  }
  return out;
}

}  // namespace platform
