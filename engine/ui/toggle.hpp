#pragma once

#include "engine/core/action.hpp"
#include "engine/core/component.hpp"

namespace engine {

class Image;

/// An on/off widget. A click flips it; every change of state runs `onValueChanged` with the new
/// state, a setting that changes nothing runs nothing.
///
/// `checkmark` is enabled exactly while the toggle is on. `background` is the graphic that
/// shows the state as the game wants it; the toggle leaves it alone. Both are set with the
/// scene; game code reads and sets the state through the functions below.
class Toggle : public Component {
 public:
  bool interactable = true;
  Image* background = nullptr;
  Image* checkmark = nullptr;
  Action<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Sets the state; runs onValueChanged only when it changes.
  void setIsOn(bool on);
  /// Sets the state without running onValueChanged (initial set-up, scene loading).
  void setIsOnWithoutNotify(bool on);
  /// Flips the state when interactable and active; what a completed press does.
  void click();

  template <class Type>
  static void bind(Type& type) {
    type.field("interactable", &Toggle::interactable)
        .template property<bool>("isOn", [](Toggle& t, bool on) { t.setIsOnWithoutNotify(on); })
        .field("background", &Toggle::background)
        .field("checkmark", &Toggle::checkmark)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("setIsOn", &Toggle::setIsOn)
        .method("click", &Toggle::click);
  }

 protected:
  void onEnable() override;

 private:
  void showState();

  bool isOn_ = false;
};

}  // namespace engine
