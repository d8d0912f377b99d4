/*
 * Keeps an on/off state, mirrors it onto the checkmark and reports changes.
 */
#include "engine/ui/toggle.hpp"

#include "engine/ui/image.hpp"

namespace engine {

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  setIsOnWithoutNotify(on);
  // Runs last, so listeners already see the new state and checkmark.
  onValueChanged(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showState();
}

void Toggle::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  setIsOn(!isOn_);
}

void Toggle::onEnable() { showState(); }

void Toggle::showState() {
  if (checkmark != nullptr) checkmark->setEnabled(isOn_);
}

}  // namespace engine
