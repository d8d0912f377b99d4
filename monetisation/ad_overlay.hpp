#pragma once

#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// Draws what the simulated ad network has on screen, with the game's own widgets: each shown
/// banner at its anchor and size, marked "Test ad" with its format, and the full-screen layer
/// above everything while a full-screen ad is open (it takes every press: the creative is a
/// click that opens the ad's link, the close button closes it; a rewarded format counts down to
/// its reward first).
///
/// The medium rectangle sits at the bottom-left corner unless something of the screen under it
/// that a player sees (a control, a label, a flag, a pop-up; ad_room.hpp) is there: then it is
/// raised above that, and when no height is free it is left out (the log says so) until the
/// screen has room. While a pop-up, a panel or the consent form is open over the screen, every
/// banner is hidden (engine/ui/modal_stack.hpp). The back key on a full-screen ad is the close
/// button's, once the ad may be closed without losing its reward; before that the key does
/// nothing (it never reaches the screen under the ad). Lives on the facade's object, so it goes
/// with every scene.
class AdOverlay : public engine::Component {
 public:
  /// Reference units per edge between the medium rectangle and a control it keeps clear of.
  float clearance = 8.0f;

  /// The screen width in the ad canvas's reference units (the full width an adaptive banner
  /// takes).
  static int canvasWidth(const engine::World& world);

  template <class Type>
  static void bind(Type& type) {
    type.field("clearance", &AdOverlay::clearance);
  }

 protected:
  void onStart() override;
  void onUpdate() override;
  void onLateUpdate() override;

 private:
  void syncBanners();
  void syncFullScreen();
  void buildFullScreen();
  /// The medium rectangle's lift above the bottom edge, or a negative value when it has no room.
  float mediumRectangleLift(glm::vec2 size) const;

  engine::GameObject* bannerCanvas_ = nullptr;
  engine::GameObject* modalCanvas_ = nullptr;
  engine::GameObject* modal_ = nullptr;
  engine::GameObject* creative_ = nullptr;
  engine::GameObject* closeButton_ = nullptr;
  engine::Text* formatLabel_ = nullptr;
  engine::Text* countdown_ = nullptr;
  std::string shownCreative_;
  std::map<int, engine::GameObject*> banners_;
  /// banners that found no room, so the log says so once per stretch
  std::set<int> leftOut_;
};
