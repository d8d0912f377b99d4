#pragma once

#include <string>

#include "engine/core/component.hpp"

/// Gives every button and toggle below its object (hidden panels included) the click effect:
/// each completed click plays `soundId` through the sound manager, after the control's own
/// calls (a toggle that turns the effects off is silent). Sits on a canvas; the field is set with
/// the scene.
class ButtonClickSound : public engine::Component {
 public:
  std::string soundId = "click";

  template <class Type>
  static void bind(Type& type) {
    type.field("soundId", &ButtonClickSound::soundId);
  }

 protected:
  void onStart() override;
};
