/*
 * Decides whether the player must be asked for consent, tracks whether the form is open and writes
 * the answer to the preference store. `update` comes first: it settles `required_` and `status_`,
 * which decide whether the two form calls open anything. An opened form parks its callback in
 * `waiting_` until `answer` stores the choice and releases everyone waiting. Callbacks are posted
 * to the main thread queue, not run inside the call that caused them.
 */
#include "platform/local_consent.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/store/preference_service.hpp"
#include "platform/consent_keys.hpp"
#include "platform/install_id.hpp"

namespace platform {

namespace {

// 64-bit FNV-1a: xor first, then multiply, wrapping modulo 2^64. The cast to unsigned char keeps
// bytes from 0x80 up from being sign-extended, so the result does not depend on whether char is
// signed.
std::uint64_t fnv1a(const std::string& text, std::uint64_t basis) {
  std::uint64_t h = basis;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

const char* choiceName(ConsentAnswer::Choice c) {
  switch (c) {
    case ConsentAnswer::Choice::Consent:
      return "consent";
    case ConsentAnswer::Choice::DoNotConsent:
      return "do_not_consent";
    case ConsentAnswer::Choice::Custom:
      return "custom";
  }
  return "do_not_consent";
}

}  // namespace

const char* consentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "unknown";
    case ConsentStatus::NotRequired:
      return "not_required";
    case ConsentStatus::Required:
      return "required";
    case ConsentStatus::Obtained:
      return "obtained";
  }
  return "unknown";
}

LocalConsentInformation::LocalConsentInformation(engine::World& world, std::string region)
    : world_(world), region_(std::move(region)) {}

LocalConsentInformation& LocalConsentInformation::install(engine::World& world,
                                                          std::string region) {
  if (auto* existing = world.system<LocalConsentInformation>()) return *existing;
  return world.addSystem<LocalConsentInformation>(world, std::move(region));
}

engine::PreferenceStore& LocalConsentInformation::store() const {
  return engine::PreferenceService::of(world_);
}

std::string LocalConsentInformation::installId() const { return platform::installId(store()); }

// Hashes the same id twice from two starting values and joins the results, each padded to 16
// digits; with the terminator that is 33 of the 40 bytes. Changing either starting value changes
// every device's id, so test ids already listed in requests would stop matching.
std::string LocalConsentInformation::hashedId(const std::string& id) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%016llX%016llX",
                static_cast<unsigned long long>(fnv1a(id, 14695981039346656037ull)),
                static_cast<unsigned long long>(fnv1a(id, 0x9e3779b97f4a7c15ull)));
  return buf;
}

std::string LocalConsentInformation::deviceHashedId() const { return hashedId(installId()); }

void LocalConsentInformation::update(const ConsentRequestParameters& parameters, Done done) {
  bool required = region_ == "EEA";
  const std::string device = deviceHashedId();
  const auto& ids = parameters.testDeviceHashedIds;
  // A test id may be listed in hashed or plain form. Computing the device's id also draws and
  // stores the install id on first use.
  const bool testDevice = std::find(ids.begin(), ids.end(), device) != ids.end() ||
                          std::find(ids.begin(), ids.end(), installId()) != ids.end();
  // The debug geography moves only a listed device: region "other" with EEA forced makes the form
  // required, while an unlisted device keeps the region's result.
  if (testDevice && parameters.debugGeography == DebugGeography::EEA) required = true;
  if (testDevice && parameters.debugGeography == DebugGeography::NotEEA) required = false;
  required_ = required;
  updated_ = true;
  if (!required) {
    status_ = ConsentStatus::NotRequired;
  } else {
    // Any stored choice counts, a refusal included: Obtained means the player answered, not that
    // they agreed.
    status_ = store().getString(kConsentChoiceKey).empty() ? ConsentStatus::Required
                                                           : ConsentStatus::Obtained;
  }
  writeStatus();
  world_.mainThreadQueue().post([done = std::move(done)] {
    if (done) done(std::nullopt);
  });
}

void LocalConsentInformation::writeStatus() {
  engine::PreferenceStore& s = store();
  s.setString(kConsentStatusKey, consentStatusName(status_));
  // Where nobody has to be asked, analytics may go.
  if (status_ == ConsentStatus::NotRequired) s.setInt(kConsentAnalyticsKey, 1);
}

void LocalConsentInformation::loadAndShowConsentFormIfRequired(Done done) {
  // An open form also takes callers whose status is not Required, as when it was opened from the
  // privacy options; one answer then serves them all.
  if (status_ == ConsentStatus::Required || formOpen_) {
    openForm(std::move(done));
    return;
  }
  world_.mainThreadQueue().post([done = std::move(done)] {
    if (done) done(std::nullopt);
  });
}

void LocalConsentInformation::showPrivacyOptionsForm(Done done) {
  if (privacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::Required) {
    openForm(std::move(done));
    return;
  }
  world_.mainThreadQueue().post([done = std::move(done)] {
    if (done) done(FormError{1, "Privacy options are not required here."});
  });
}

void LocalConsentInformation::openForm(Done done) {
  formOpen_ = true;
  waiting_.push_back(std::move(done));
}

void LocalConsentInformation::answer(const ConsentAnswer& given) {
  if (!formOpen_) return;
  ConsentAnswer a = given;
  // The two plain choices override the flags passed in, so Consent with analytics false is still
  // stored as 1. Only Custom keeps the caller's flags.
  if (a.choice == ConsentAnswer::Choice::Consent) a.personalisedAds = a.analytics = true;
  if (a.choice == ConsentAnswer::Choice::DoNotConsent) a.personalisedAds = a.analytics = false;
  engine::PreferenceStore& s = store();
  s.setString(kConsentChoiceKey, choiceName(a.choice));
  s.setInt(kConsentAnalyticsKey, a.analytics ? 1 : 0);
  s.setInt(kConsentPersonalisedAdsKey, a.personalisedAds ? 1 : 0);
  status_ = ConsentStatus::Obtained;
  writeStatus();
  formOpen_ = false;
  // The list is emptied before the callbacks run, so a callback that opens the form again waits
  // for the next answer.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  world_.mainThreadQueue().post([waiting = std::move(waiting)] {
    for (const auto& done : waiting) {
      if (done) done(std::nullopt);
    }
  });
}

// Clears the consent keys but keeps the install id, so the device's hashed id stays the same. With
// `updated_` false the privacy options report Unknown until the next `update`.
void LocalConsentInformation::reset() {
  engine::PreferenceStore& s = store();
  for (auto key :
       {kConsentStatusKey, kConsentChoiceKey, kConsentAnalyticsKey, kConsentPersonalisedAdsKey})
    s.deleteKey(key);
  status_ = ConsentStatus::Unknown;
  updated_ = false;
}

PrivacyOptionsRequirementStatus LocalConsentInformation::privacyOptionsRequirementStatus() const {
  if (!updated_) return PrivacyOptionsRequirementStatus::Unknown;
  return required_ ? PrivacyOptionsRequirementStatus::Required
                   : PrivacyOptionsRequirementStatus::NotRequired;
}

bool LocalConsentInformation::personalisedAdsAllowed() const {
  // Decided without the store, since `writeStatus` sets no personalised ads flag for this status.
  if (status_ == ConsentStatus::NotRequired) return true;
  return status_ == ConsentStatus::Obtained && store().getInt(kConsentPersonalisedAdsKey, 0) == 1;
}

ConsentAnswer LocalConsentInformation::storedAnswer() const {
  ConsentAnswer a;
  const std::string choice = store().getString(kConsentChoiceKey);
  // Text other than the two words compared here reads as a refusal.
  a.choice = choice == "consent"  ? ConsentAnswer::Choice::Consent
             : choice == "custom" ? ConsentAnswer::Choice::Custom
                                  : ConsentAnswer::Choice::DoNotConsent;
  a.personalisedAds = store().getInt(kConsentPersonalisedAdsKey, 0) == 1;
  a.analytics = store().getInt(kConsentAnalyticsKey, 0) == 1;
  return a;
}

}  // namespace platform
