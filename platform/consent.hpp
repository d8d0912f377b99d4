#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace platform {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };
/// "unknown", "not_required", "required", "obtained" (as the store keeps it).
const char* consentStatusName(ConsentStatus status);

/// Where the consent component behaves as if the device were, for test devices.
enum class DebugGeography { Disabled, EEA, NotEEA };

/// What a consent update asks with.
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  DebugGeography debugGeography = DebugGeography::Disabled;
  /// device ids (hashed form, or UUID form) for which `debugGeography` applies
  std::vector<std::string> testDeviceHashedIds;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

/// The player's answer on the consent form.
struct ConsentAnswer {
  enum class Choice { Consent, DoNotConsent, Custom };
  Choice choice = Choice::DoNotConsent;
  /// kept for Custom; Consent turns both on, DoNotConsent both off
  bool personalisedAds = false;
  bool analytics = false;
};

/// The consent step: whether this player must be asked, the form that asks, and the answer,
/// kept in the preference store under the keys of platform/consent_keys.hpp.
class ConsentInformation : public engine::EngineSystem {
 public:
  using Done = std::function<void(std::optional<FormError>)>;

  static ConsentInformation* of(const engine::World& world) {
    return world.system<ConsentInformation>();
  }

  virtual void update(const ConsentRequestParameters& parameters, Done done) = 0;
  /// Shows the form when consent is required and not yet obtained; `done` runs once it is
  /// dismissed (at once when nothing had to be asked).
  virtual void loadAndShowConsentFormIfRequired(Done done) = 0;
  /// Shows the form again so the player can change the answer (when privacy options apply).
  virtual void showPrivacyOptionsForm(Done done) = 0;
  /// Forgets the stored answer.
  virtual void reset() = 0;
  virtual ConsentStatus consentStatus() const = 0;
  virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const = 0;
  /// Ads may be personalised: no consent needed here, or the player agreed to them.
  virtual bool personalisedAdsAllowed() const = 0;

  /// The form the game draws: open while a show waits for the player's answer.
  virtual bool formOpen() const = 0;
  /// The player's answer; closes the form.
  virtual void answer(const ConsentAnswer& answer) = 0;
  /// This device's id in the hashed form (32 upper-case hexadecimal digits).
  virtual std::string deviceHashedId() const = 0;
};

}  // namespace platform
