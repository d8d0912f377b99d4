#pragma once

#include <string>

#include "engine/core/component.hpp"

/// The share buttons of the menus: a screenshot, or "I'm Playing " and the game's title with the
/// link to this game's page in the store, through the ad facade. Without a facade they do
/// nothing.
class NativeShareButton : public engine::Component {
 public:
  void ShareScreenshot();
  void ShareTextAndURL();
  void ShareWatsappOnly();

  /// "I'm Playing " followed by the facade's title.
  static std::string shareText(const std::string& gameTitle);
  /// https://<store host>/store/apps/details?id=<this game's id>
  static std::string shareLink();

  template <class Type>
  static void bind(Type& type) {
    type.method("ShareScreenshot", &NativeShareButton::ShareScreenshot)
        .method("ShareTextAndURL", &NativeShareButton::ShareTextAndURL)
        .method("ShareWatsappOnly", &NativeShareButton::ShareWatsappOnly);
  }
};
