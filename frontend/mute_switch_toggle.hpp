#pragma once

#include "engine/core/component.hpp"

namespace engine {
class Toggle;
}

class SoundManager;

/// An on/off widget for one of the sound manager's mute switches: "on" means muted. It takes
/// its first state from the store when created (without running its change handler), shows the
/// widget's background exactly while off, and on every change asks the manager to flip its
/// switch; the manager keeps the switch, the widget only mirrors it. The Toggle sits on the same
/// object.
class MuteSwitchToggle : public engine::Component {
 protected:
  using Flip = void (SoundManager::*)();
  MuteSwitchToggle(const char* storeKey, Flip flip) : storeKey_(storeKey), flip_(flip) {}

  void onCreate() override;
  void onEnable() override;

  /// Whether the switch starts on (muted): the store's key is 1.
  virtual bool storedOn() const;
  /// A change by the player: the manager flips its switch.
  virtual void apply(bool on);

 private:
  engine::Toggle* toggle();
  void showBackground(bool on);
  void changed(bool on);

  const char* storeKey_;
  Flip flip_;
  engine::Toggle* _toggle = nullptr;
};
