/*
 * Connects the privacy button's click to the consent form and sets whether the button is pressable
 * from the world's ConsentInformation. When that is missing, a press only logs and
 * UpdatePrivacyButton turns the button off.
 */
#include "monetisation/show_consent_form.hpp"

#include <spdlog/spdlog.h>

#include <memory>

#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "platform/consent.hpp"

void ShowConsentForm::onStart() {
  if (_privacyButton != nullptr) _privacyButton->onClick.add([this] { ShowPrivacyOptionsForm(); });
}

void ShowConsentForm::ShowPrivacyOptionsForm() {
  spdlog::info("Showing privacy options form.");
  platform::ConsentInformation* consent = platform::ConsentInformation::of(world());
  if (consent == nullptr) return;
  // The form may be dismissed after this screen (and the button) are gone.
  std::weak_ptr<int> alive = alive_;
  consent->showPrivacyOptionsForm([this, alive](std::optional<platform::FormError> error) {
    if (error) spdlog::error("Error showing privacy options form with error: {}", error->message);
    // alive_ is released with the component, so an expired pointer means `this` is gone. It is
    // tested first because _privacyButton is itself a member; the error log above needs none.
    if (alive.expired() || _privacyButton == nullptr) return;
    const platform::ConsentInformation* c = platform::ConsentInformation::of(world());
    _privacyButton->interactable =
        c != nullptr &&
        c->privacyOptionsRequirementStatus() == platform::PrivacyOptionsRequirementStatus::Required;
  });
}

void ShowConsentForm::UpdatePrivacyButton() {
  if (_privacyButton == nullptr) return;
  const platform::ConsentInformation* consent = platform::ConsentInformation::of(world());
  _privacyButton->interactable =
      consent != nullptr && consent->consentStatus() == platform::ConsentStatus::Required;
}
