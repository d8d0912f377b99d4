#pragma once

#include <string>

#include "engine/core/component.hpp"

/// Composes what the player shares and hands it over, as the ad facade reaches it through its
/// `shareManager` reference.
///
/// A share of text and a link puts the message (the text, a line feed, the link) on the
/// desktop's clipboard and says so in a notice. A screenshot share reads the finished picture at
/// the end of the frame, writes it as "screenshot.png" (PNG, RGB) into the game's cache folder,
/// replacing the older one, puts the file's path on the clipboard and says where it is; a
/// headless run draws nothing, so it logs one line and writes nothing. Empty input is reported
/// in the log only.
///
/// The two fixed shares point at the other game the maker promotes (its id is the deployment's
/// promoted game); their texts are set with the scene.
class ShareManager : public engine::Component {
 public:
  static constexpr const char* kScreenshotFile = "screenshot.png";

  std::string whatsAppOnlyText = "check out new game ";
  std::string highScoreText = "I scored a high score in Nutmeg Penalties! Can you beat it?";

  virtual void ShareTextAndURL(std::string text, std::string url);
  virtual void ShareTextAndURLToWhatsApp(std::string text, std::string url);
  virtual void ShareURL(std::string url);
  void ShareText(std::string text);
  /// Starts the screenshot sequence (it runs across two frames).
  virtual void ShareScreenshot();
  void ShareWatsAppOnly();
  void ShareTxtWithUrl();

  /// The message a share of `text` and `url` composes: text, line feed, link.
  static std::string composeMessage(const std::string& text, const std::string& url);

  template <class Type>
  static void bind(Type& type) {
    type.field("whatsAppOnlyText", &ShareManager::whatsAppOnlyText)
        .field("highScoreText", &ShareManager::highScoreText)
        .method("ShareScreenshot", &ShareManager::ShareScreenshot)
        .method("ShareWatsAppOnly", &ShareManager::ShareWatsAppOnly)
        .method("ShareTxtWithUrl", &ShareManager::ShareTxtWithUrl)
        .method("ShareURL", &ShareManager::ShareURL)
        .method("ShareText", &ShareManager::ShareText);
  }

 private:
  engine::Routine screenshotSequence();
  void handOver(const std::string& message);
};
