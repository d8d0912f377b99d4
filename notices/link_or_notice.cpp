/*
 * Tries the platform's opener first; only when that refuses does it copy the by-hand form and show
 * a notice, whose wording depends on whether the copy worked.
 */
#include "notices/link_or_notice.hpp"

#include "notices/in_game_notice.hpp"
#include "platform/platform_services.hpp"

bool openLinkOrNotice(engine::World& world, const std::string& link) {
  const platform::Services& services = platform::services();
  if (services.links->openLink(link)) return true;
  const std::string byHand = services.links->openableForm(link);
  const bool copied = services.clipboard->setText(byHand);
  InGameNotice::show(world, std::string("This link could not be opened here") +
                                (copied ? " (it is on the clipboard):\n" : ":\n") + byHand);
  return false;
}
