/*
 * Turns button presses into calls on the AdController instance. The text is built from the
 * facade's title at the moment of the press, and the link from this game's package identifier and
 * the settings service.
 */
#include "monetisation/native_share_button.hpp"

#include "monetisation/ad_controller.hpp"
#include "platform/platform_services.hpp"

std::string NativeShareButton::shareText(const std::string& gameTitle) {
  return "I'm Playing " + gameTitle;
}

std::string NativeShareButton::shareLink() {
  const platform::Services& s = platform::services();
  return s.settings->storeDetailsUrl(s.identity->packageIdentifier());
}

void NativeShareButton::ShareScreenshot() {
  if (AdController* facade = AdController::instance) facade->ShareScreenshot();
}

void NativeShareButton::ShareTextAndURL() {
  if (AdController* facade = AdController::instance)
    facade->ShareTextAndURL(shareText(facade->gameTitle), shareLink());
}

// Shares the same text and link as ShareTextAndURL, through the facade's WhatsApp call.
void NativeShareButton::ShareWatsappOnly() {
  if (AdController* facade = AdController::instance)
    facade->ShareTextAndURLToWhatsApp(shareText(facade->gameTitle), shareLink());
}
