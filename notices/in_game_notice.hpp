#pragma once

#include <string>

#include "engine/core/component.hpp"

namespace engine {
class Text;
}

/// A short message to the player over whatever screen is up: what was copied to the clipboard,
/// where the screenshot went, a link the desktop could not open. It shows on an opaque panel
/// along the top of the screen (over a title, clear of the buttons) for kSeconds of real time
/// (menus stop game time), or until it is pressed; a newer message replaces the one shown. Each
/// message is also written to the log as one line, "Notice: ...".
///
/// The notice builds its own persistent object the first time it is needed, so every scene has
/// it without authoring it.
class InGameNotice : public engine::Component {
 public:
  /// seconds of unscaled time a message stays
  static constexpr float kSeconds = 8.0f;

  /// Shows `message` (lines split by line feeds).
  static void show(engine::World& world, const std::string& message);
  /// The message on screen, or empty when none is.
  static std::string shown(const engine::World& world);

 protected:
  void onUpdate() override;

 private:
  engine::Text* label_ = nullptr;
  float left_ = 0.0f;
};
