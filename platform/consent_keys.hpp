#pragma once

#include <string_view>

namespace platform {

/// Preference-store keys in which the consent form keeps the player's choice. The ad layer writes
/// them; the analytics client reads `kConsentAnalyticsKey` before anything leaves the machine.
///
/// "ConsentStatus" (string): "unknown", "required", "not_required" or "obtained".
inline constexpr std::string_view kConsentStatusKey = "ConsentStatus";
/// "ConsentChoice" (string): "" until the player answers, then "consent", "do_not_consent" or
/// "custom" (chosen through the manage-options page).
inline constexpr std::string_view kConsentChoiceKey = "ConsentChoice";
/// "ConsentAnalytics" (integer): 1 when analytics may be sent (consent given, analytics left on
/// in the options, or consent not required in the player's region), 0 or absent otherwise.
inline constexpr std::string_view kConsentAnalyticsKey = "ConsentAnalytics";
/// "ConsentPersonalisedAds" (integer): 1 when ads may be personalised (consent given, or
/// personalised ads left on in the options), 0 or absent otherwise.
inline constexpr std::string_view kConsentPersonalisedAdsKey = "ConsentPersonalisedAds";
/// "InstallId" (string): made once per install; the consent component derives this device's id
/// from it.
inline constexpr std::string_view kInstallIdKey = "InstallId";

}  // namespace platform
