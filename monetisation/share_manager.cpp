/*
 * Turns share requests into a clipboard message or a screenshot file, announced by an in-game
 * notice. Both fixed shares build a store link from the promoted app's id and go through
 * ShareTextAndURL to handOver. The screenshot runs as a routine that requests a capture, whose
 * callback encodes, writes, copies the path and shows the notice, in that order.
 */
#include "monetisation/share_manager.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/world.hpp"
#include "engine/render/frame_capture.hpp"
#include "notices/in_game_notice.hpp"
#include "platform/cache_directory.hpp"
#include "platform/platform_services.hpp"

std::string ShareManager::composeMessage(const std::string& text, const std::string& url) {
  return text + "\n" + url;
}

void ShareManager::ShareTextAndURL(std::string text, std::string url) {
  // One empty half is accepted: the text "Hi" with no link hands over "Hi" and a line feed.
  if (text.empty() && url.empty()) {
    spdlog::error("Text and URL are empty or null");
    return;
  }
  handOver(composeMessage(text, url));
}

// The desktop has no messaging application to pick, so both shares hand over the same way.
void ShareManager::ShareTextAndURLToWhatsApp(std::string text, std::string url) {
  ShareTextAndURL(std::move(text), std::move(url));
}

void ShareManager::ShareURL(std::string url) {
  if (url.empty()) spdlog::error("URL is empty or null");
}

void ShareManager::ShareText(std::string /*text*/) {}

void ShareManager::ShareWatsAppOnly() {
  const platform::Settings& s = *platform::services().settings;
  ShareTextAndURLToWhatsApp(whatsAppOnlyText, s.storeDetailsUrl(s.promotedAppId));
}

void ShareManager::ShareTxtWithUrl() {
  const platform::Settings& s = *platform::services().settings;
  ShareTextAndURL(highScoreText, s.storeDetailsUrl(s.promotedAppId));
}

void ShareManager::handOver(const std::string& message) {
  // The notice carries the whole message either way, so without a clipboard the player can still
  // read it off the screen.
  const bool copied = platform::services().clipboard->setText(message);
  InGameNotice::show(world(), (copied ? "Copied to the clipboard, ready to paste:\n"
                                      : "No clipboard here; share this by hand:\n") +
                                  message);
}

void ShareManager::ShareScreenshot() { startRoutine(screenshotSequence()); }

engine::Routine ShareManager::screenshotSequence() {
  co_await engine::EndOfFrame{};
  engine::FrameCapture* capture = engine::FrameCapture::of(world());
  if (capture == nullptr) {
    spdlog::info("No screenshot to share: nothing is drawn in a headless run");
    co_return;
  }
  // The callback captures the world and not `this`, so it does not depend on the component still
  // existing when the picture arrives.
  engine::World* w = &world();
  capture->request([w](const engine::Screenshot& shot) {
    const std::vector<unsigned char> png = shot.encodePngRgb();
    if (png.empty()) {
      spdlog::error("Could not encode the screenshot as PNG");
      return;
    }
    const auto file = platform::writeCacheFile(kScreenshotFile, png);
    if (!file) return;
    spdlog::info("Screenshot for sharing written to {}", file->string());
    // Copied only after the write, so a picture that failed to encode or save leaves the clipboard
    // as it was.
    const bool copied = platform::services().clipboard->setText(file->string());
    InGameNotice::show(*w, "Screenshot saved" +
                               std::string(copied ? " (its path is on the clipboard):\n" : ":\n") +
                               file->string());
  });
}
