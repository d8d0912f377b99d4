#pragma once

#include <string>

#include "engine/core/component.hpp"

/// Composes share messages and the screenshot file, as the ad facade reaches it through its
/// `shareManager` reference. The share component itself derives from this.
class ShareManager : public engine::Component {
 public:
  virtual void ShareTextAndURL(std::string text, std::string url) = 0;
  virtual void ShareTextAndURLToWhatsApp(std::string text, std::string url) = 0;
  virtual void ShareURL(std::string url) = 0;
  /// Starts the screenshot-and-share sequence (it runs across two frames).
  virtual void ShareScreenshot() = 0;
};
