#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process_spawner.hpp"

namespace platform {

/// Hands a link to the store app or the browser; the game keeps running behind it.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  /// Returns whether the link was handed over; a refused or failed one is logged.
  virtual bool openLink(std::string_view link) = 0;
  /// The form of the link a person can open by hand on this platform (a store link as the
  /// store's web page, say); the link itself unless the opener knows better.
  virtual std::string openableForm(std::string_view link) { return std::string(link); }
};

/// The desktop's opener: starts `xdg-open` with the link as its one argument.
///
/// Only http, https and market links are opened; anything else (file:, javascript:, a bare
/// path, text with control characters) is refused. A market link goes to the store
/// app when the desktop has a handler for the market scheme, and otherwise to the store's web
/// page: "market://details?id=X" becomes https://<store host>/store/apps/details?id=X (the
/// developer page and the search likewise).
class DesktopLinkOpener : public LinkOpener {
 public:
  /// Whether the desktop has a handler registered for a URL scheme ("market").
  using SchemeProbe = std::function<bool(std::string_view scheme)>;

  /// The defaults start real programs; tests pass their own.
  explicit DesktopLinkOpener(std::string storeHost, Spawner spawner = spawnDetached,
                             SchemeProbe hasSchemeHandler = xdgHasSchemeHandler);

  bool openLink(std::string_view link) override;
  /// What resolve gives, or the link itself when it is refused.
  std::string openableForm(std::string_view link) override;

  /// What would be handed to the opener for this link, or nothing when it is refused (with
  /// the reason in `why` when given).
  std::optional<std::string> resolve(std::string_view link, std::string* why = nullptr);

  /// Asks xdg-mime for the default handler of x-scheme-handler/<scheme>.
  static bool xdgHasSchemeHandler(std::string_view scheme);

 private:
  std::string storeHost_;
  Spawner spawner_;
  SchemeProbe hasSchemeHandler_;
  // The desktop's handlers do not change while the game runs; asked once.
  std::optional<bool> marketHandler_;
};

}  // namespace platform
