/*
 * Checks a link, turns it into a form the desktop can open and starts xdg-open with it. The
 * checking and rewriting sit in resolve, which both openLink and openableForm use, so the form
 * shown to a person follows the same rules as the one launched. Only openLink starts the opener,
 * though the first valid market link to reach resolve also runs the scheme probe.
 */
#include "platform/link_opener.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF, which a signed char gives for bytes above 0x7f.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Lets a check refuse in one return statement; a null `why` means the caller does not want the
// reason.
std::optional<std::string> refuse(std::string* why, std::string reason) {
  if (why != nullptr) *why = std::move(reason);
  return std::nullopt;
}

// The store app's link paths and the store's web pages that show the same thing.
struct MarketPage {
  std::string_view marketPath;
  std::string_view webPath;
};
constexpr MarketPage kMarketPages[] = {
    {"details", "/store/apps/details"},
    {"dev", "/store/apps/dev"},
    {"search", "/store/search"},
};

}  // namespace

DesktopLinkOpener::DesktopLinkOpener(std::string storeHost, Spawner spawner,
                                     SchemeProbe hasSchemeHandler)
    : storeHost_(std::move(storeHost)),
      spawner_(std::move(spawner)),
      hasSchemeHandler_(std::move(hasSchemeHandler)) {}

std::optional<std::string> DesktopLinkOpener::resolve(std::string_view link, std::string* why) {
  if (link.empty()) return refuse(why, "the link is empty");
  for (char c : link) {
    const auto u = static_cast<unsigned char>(c);
    // A control character is never part of a well-formed link (a line feed would read as a
    // second link to openers that take lists).
    if (u < 0x20 || u == 0x7f) return refuse(why, "the link holds a control character");
  }
  const size_t colon = link.find(':');
  if (colon == std::string_view::npos) return refuse(why, "the link has no scheme");
  const std::string scheme = lower(link.substr(0, colon));
  const std::string_view rest = link.substr(colon + 1);

  if (scheme == "http" || scheme == "https") {
    if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/')
      return refuse(why, "the link names no host");
    return std::string(link);
  }
  if (scheme != "market")
    return refuse(why, "only http, https and market links are opened, not '" + scheme + ":'");

  if (!rest.starts_with("//")) return refuse(why, "a market link starts with market://");
  const std::string_view target = rest.substr(2);
  const size_t query = target.find('?');
  // Without a question mark `query` is npos and substr takes the whole target. The path must then
  // match a table entry exactly, so "details/" is refused.
  const std::string_view path = target.substr(0, query);
  const auto page = std::find_if(std::begin(kMarketPages), std::end(kMarketPages),
                                 [&](const MarketPage& p) { return p.marketPath == path; });
  if (page == std::end(kMarketPages))
    return refuse(why, "the store has no page for market://" + std::string(path));

  // A missing probe counts as no handler, and the web page is used.
  if (!marketHandler_) marketHandler_ = hasSchemeHandler_ ? hasSchemeHandler_("market") : false;
  if (*marketHandler_) return std::string(link);
  std::string web = "https://" + storeHost_ + std::string(page->webPath);
  if (query != std::string_view::npos) web += target.substr(query);
  return web;
}

bool DesktopLinkOpener::openLink(std::string_view link) {
  std::string why;
  const std::optional<std::string> target = resolve(link, &why);
  if (!target) {
    spdlog::warn("Not opening the link '{}': {}", link, why);
    return false;
  }
  // An empty spawner is treated like a failed start.
  if (!spawner_ || !spawner_({"xdg-open", *target})) {
    spdlog::error("Could not hand the link '{}' to xdg-open", *target);
    return false;
  }
  return true;
}

std::string DesktopLinkOpener::openableForm(std::string_view link) {
  return resolve(link).value_or(std::string(link));
}

bool DesktopLinkOpener::xdgHasSchemeHandler(std::string_view scheme) {
  const std::optional<std::string> out =
      runAndCapture({"xdg-mime", "query", "default", "x-scheme-handler/" + std::string(scheme)});
  // Both a run that gave no result and output of nothing but white space mean there is no handler.
  if (!out) return false;
  return std::any_of(out->begin(), out->end(), [](unsigned char c) { return !std::isspace(c); });
}

}  // namespace platform
