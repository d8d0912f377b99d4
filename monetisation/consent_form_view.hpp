#pragma once

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// The consent form, drawn while the consent component waits for the player's answer: consent,
/// do not consent, or manage options (personalised ads and analytics, each on or off, then
/// confirm). It sits above the game and the banners and takes every press while open, the back
/// key too: on the options page it goes back to the three choices, on the choices it does
/// nothing (the form waits for an answer). Lives on the facade's object.
class ConsentFormView : public engine::Component {
 protected:
  void onStart() override;
  void onUpdate() override;
  void onLateUpdate() override;

 private:
  void answer(int choice);
  void refreshOptionLabels();

  engine::GameObject* form_ = nullptr;
  engine::GameObject* choices_ = nullptr;
  engine::GameObject* options_ = nullptr;
  engine::Text* personalisedLabel_ = nullptr;
  engine::Text* analyticsLabel_ = nullptr;
  bool personalised_ = false;
  bool analytics_ = false;
  bool wasOpen_ = false;
};
