#pragma once

#include <string>
#include <vector>

#include "platform/consent.hpp"

namespace engine {
class PreferenceStore;
}

namespace platform {

/// Our own consent component. Whether the player must be asked depends on the region setting
/// ("EEA" asks) unless the request's debug geography applies because this device's id is among
/// its test ids. The form is drawn by the game while `formOpen()`; the answer goes to the
/// preference store under the consent keys and is read back on the next launch, so a player
/// who answered is not asked again.
///
/// Answers to `update` and dismissals arrive on the main thread in the next frame.
class LocalConsentInformation : public ConsentInformation {
 public:
  /// `region`: "EEA" or "other".
  LocalConsentInformation(engine::World& world, std::string region);

  static LocalConsentInformation& install(engine::World& world, std::string region);

  void update(const ConsentRequestParameters& parameters, Done done) override;
  void loadAndShowConsentFormIfRequired(Done done) override;
  void showPrivacyOptionsForm(Done done) override;
  void reset() override;
  ConsentStatus consentStatus() const override { return status_; }
  PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override;
  bool personalisedAdsAllowed() const override;
  bool formOpen() const override { return formOpen_; }
  void answer(const ConsentAnswer& answer) override;
  std::string deviceHashedId() const override;

  /// The per-install id this device's id comes from (made and stored on first use).
  std::string installId() const;
  /// The hashed form of any device id: 32 upper-case hexadecimal digits.
  static std::string hashedId(const std::string& id);
  /// What the open form was last answered with (for a form opened from the privacy options).
  ConsentAnswer storedAnswer() const;

 private:
  engine::PreferenceStore& store() const;
  void openForm(Done done);
  void writeStatus();

  engine::World& world_;
  std::string region_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool required_ = false;
  bool updated_ = false;
  bool formOpen_ = false;
  std::vector<Done> waiting_;
};

}  // namespace platform
