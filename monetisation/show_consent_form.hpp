#pragma once

#include <memory>

#include "engine/core/component.hpp"

namespace engine {
class Button;
}

/// Wires a privacy button of the interface to the consent form: a press reopens the form, and
/// once it is dismissed the button stays pressable exactly while privacy options apply to this
/// player.
class ShowConsentForm : public engine::Component {
 public:
  /// may be empty
  engine::Button* _privacyButton = nullptr;

  void ShowPrivacyOptionsForm();
  void UpdatePrivacyButton();

  template <class Type>
  static void bind(Type& type) {
    type.field("_privacyButton", &ShowConsentForm::_privacyButton)
        .method("ShowPrivacyOptionsForm", &ShowConsentForm::ShowPrivacyOptionsForm)
        .method("UpdatePrivacyButton", &ShowConsentForm::UpdatePrivacyButton);
  }

 protected:
  void onStart() override;

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
