/*
 * Draws the banners and the full-screen ad that the ad network reports, and sends clicks, closes
 * and banner draws back to it. Start-up creates one canvas for banners and a higher one for the
 * full-screen ad, whose widgets are built once and then shown or hidden. Each late update reads
 * the network's current state and brings the scene into line with it, so nothing here decides
 * which ad is up. The modal stack links the two halves: the full-screen ad claims the back key
 * through it, and any covering layer in it hides the banners.
 */
#include "monetisation/ad_overlay.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/modal_stack.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "monetisation/ad_room.hpp"
#include "monetisation/ad_widgets.hpp"
#include "platform/ad_network.hpp"

namespace {

// The full-screen canvas sorts above the banner canvas, and its order is also the layer it claims
// in the modal stack.
constexpr int kBannerSortOrder = 100;
constexpr int kModalSortOrder = 120;
const glm::vec4 kBackdrop{0.02f, 0.02f, 0.03f, 1.0f};
const glm::vec4 kLabelStrip{0.0f, 0.0f, 0.0f, 0.55f};

using ad_widgets::Place;

// Anchor, pivot and offset share one corner or edge, so a zero offset puts the banner flush
// against it. Only the bottom-left position uses `lift`; the others ignore it.
Place bannerPlace(platform::AdPosition position, platform::AdSize size, float lift) {
  const glm::vec2 s(static_cast<float>(size.width), static_cast<float>(size.height));
  switch (position) {
    case platform::AdPosition::Top:
      return {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, s};
    case platform::AdPosition::TopLeft:
      return {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, s};
    case platform::AdPosition::TopRight:
      return {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, s};
    case platform::AdPosition::Bottom:
      // With anchors at 0 and 1 the width comes from the canvas, so the size's x is 0 and only the
      // height is passed on.
      if (size.fullWidth)
        return {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, s.y}};
      return {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, s};
    case platform::AdPosition::BottomLeft:
      return {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, lift}, s};
  }
  return {};
}

void apply(engine::GameObject& o, const Place& p) {
  auto* layout = o.getComponent<engine::RectLayout>();
  layout->anchorMin = p.anchorMin;
  layout->anchorMax = p.anchorMax;
  layout->pivot = p.pivot;
  layout->anchoredPosition = p.position;
  layout->sizeDelta = p.size;
}

// The fixed parts take 16 and 19 characters, which leaves 7 for the size label within the 42 that
// the label strip allows for.
std::string bannerText(const platform::ShownBanner& b) {
  std::string text = "Test ad: banner " + b.size.label();
  if (b.nonPersonalised) text += " (non-personalised)";
  return text;
}

const char* formatTitle(platform::AdFormat f) {
  switch (f) {
    case platform::AdFormat::Interstitial:
      return "interstitial";
    case platform::AdFormat::Rewarded:
      return "rewarded";
    case platform::AdFormat::RewardedInterstitial:
      return "rewarded interstitial";
    case platform::AdFormat::AppOpen:
      return "app open";
    case platform::AdFormat::Banner:
      return "banner";
  }
  return "";
}

}  // namespace

// Gives the canvas width in reference units: a 2400x1080 screen has ratios 1.875 and 1.5, so the
// scale is 1.5 and the width 1600. A screen with no size yet gives 1280, which also avoids
// dividing by zero.
int AdOverlay::canvasWidth(const engine::World& world) {
  // As the ad canvases scale (the smaller of the two ratios to the reference layout).
  const glm::vec2 screen = world.overlayCanvas().screenSize();
  const glm::vec2 reference(1280.0f, 720.0f);
  if (screen.x <= 0.0f || screen.y <= 0.0f) return static_cast<int>(reference.x);
  const float scale = std::min(screen.x / reference.x, screen.y / reference.y);
  return static_cast<int>(std::lround(screen.x / scale));
}

// The canvases must exist before buildFullScreen(), which parents its widgets to the modal one.
void AdOverlay::onStart() {
  bannerCanvas_ = &ad_widgets::canvas(world(), "Ad Banners", gameObject(), kBannerSortOrder);
  modalCanvas_ = &ad_widgets::canvas(world(), "Ad Layer", gameObject(), kModalSortOrder);
  // The keys never land on an ad: a full-screen one closes on the back key.
  bannerCanvas_->getComponent<engine::Canvas>()->navigable = false;
  modalCanvas_->getComponent<engine::Canvas>()->navigable = false;
  buildFullScreen();
  // The claim is worked out when the stack asks, so a hidden modal returns an empty one and leaves
  // the back key to others.
  engine::ModalStack::of(world()).add(*this, [this]() -> engine::ModalStack::Claim {
    if (modal_ == nullptr || !modal_->activeInHierarchy()) return {};
    return {kModalSortOrder, true};
  });
}

void AdOverlay::onUpdate() {
  if (!engine::ModalStack::of(world()).takesBack(*this)) return;
  auto* net = platform::AdNetwork::of(world());
  const auto shown = net != nullptr ? net->presented() : std::nullopt;
  // A rewarded ad keeps the key until its reward is earned, so a press cannot lose it.
  if (shown && !(shown->rewarded && shown->secondsLeft > 0.0)) net->closePresented();
}

// The click handlers keep the manager pointer read here, so the network has to be registered
// before this runs for their presses to reach it.
void AdOverlay::buildFullScreen() {
  auto* net = platform::AdNetwork::of(world());
  engine::World& w = world();
  // The backdrop catches every press that misses the creative and the close button.
  modal_ =
      &ad_widgets::image(w, "Ad Modal", *modalCanvas_, ad_widgets::fill(), "", kBackdrop, true);
  // The empty placement is provisional; syncFullScreen() sizes the creative once the format is
  // known.
  creative_ = &ad_widgets::image(w, "Ad Creative", *modal_, {}, "", glm::vec4(1.0f), true);
  creative_->addComponent<engine::Button>().onClick.add([net] {
    if (net != nullptr) net->clickPresented();
  });
  ad_widgets::image(w, "Ad Label Strip", *modal_,
                    {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {16.0f, -16.0f}, {420.0f, 44.0f}},
                    "", kLabelStrip, false);
  // Starts 12 units inside the strip and ends 8 units before its right edge (28 to 428 within 16
  // to 436).
  formatLabel_ = &ad_widgets::label(
      w, "Ad Format Label", *modal_,
      {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {28.0f, -16.0f}, {400.0f, 44.0f}}, "", 24.0f, -1);
  countdown_ = &ad_widgets::label(
      w, "Ad Countdown", *modal_,
      {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -16.0f}, {420.0f, 44.0f}}, "", 26.0f, 0);
  closeButton_ = &ad_widgets::button(
      w, "Ad Close Button", *modal_,
      {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-16.0f, -16.0f}, {120.0f, 56.0f}}, "Close",
      [net] {
        if (net != nullptr) net->closePresented();
      });
  modal_->setActive(false);
}

void AdOverlay::onLateUpdate() {
  syncBanners();
  syncFullScreen();
}

// Works in screen pixels and converts back: at scale 1.5 a 300x250 rectangle is tested as 450x375,
// and a 90 pixel lift returns as 60 units. A negative result means no room; only its sign matters,
// so it is not converted.
float AdOverlay::mediumRectangleLift(glm::vec2 size) const {
  const auto* canvas = bannerCanvas_->getComponent<engine::Canvas>();
  const float scale = canvas->scaleFactor();
  // Everything a player sees on the canvases drawn below the banners: the screen keeps the
  // rectangle's place free, or the rectangle is left out.
  const float lift = ad_room::bottomLeftLift(canvas->screenSize(), size * scale,
                                             ad_room::visibleContent(world(), canvas->sortOrder),
                                             clearance * scale);
  return lift < 0.0f ? lift : lift / scale;
}

void AdOverlay::syncBanners() {
  auto* net = platform::AdNetwork::of(world());
  std::vector<platform::ShownBanner> shown;
  if (net != nullptr) shown = net->visibleBanners();
  // Removes the objects of banners the network no longer lists. The iterator advances only when
  // nothing is erased, since erase() already returns the next entry.
  for (auto it = banners_.begin(); it != banners_.end();) {
    bool still = false;
    for (const auto& b : shown) still = still || b.id == it->first;
    if (!still) {
      world().destroy(*it->second);
      it = banners_.erase(it);
    } else {
      ++it;
    }
  }
  // A pop-up, a panel or the consent form open over the screen hides every banner under it.
  const bool covered = engine::ModalStack::of(world()).topCoveringLayer() >= 0;
  for (const auto& b : shown) {
    float lift = 0.0f;
    if (b.position == platform::AdPosition::BottomLeft) {
      lift = mediumRectangleLift(
          {static_cast<float>(b.size.width), static_cast<float>(b.size.height)});
    }
    // A new id inserts a null entry, and assigning through this reference stores the object in the
    // map. Creative and text are set only at that point, while the placement is refreshed every
    // frame.
    engine::GameObject*& o = banners_[b.id];
    if (o == nullptr) {
      o = &ad_widgets::image(world(), "Ad Banner " + std::to_string(b.id), *bannerCanvas_, {},
                             b.creative, glm::vec4(1.0f), true);
      // Copied because `b` refers into a local list that is gone by the time of a click.
      const int id = b.id;
      o->addComponent<engine::Button>().onClick.add([net, id] { net->clickBanner(id); });
      // The strip and its label run the banner's whole width, so the label's text (at most
      // 42 characters, about 290 reference px at 12 px) stays on the strip.
      ad_widgets::image(world(), "Test Ad Strip", *o,
                        {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 16.0f}}, "",
                        kLabelStrip, false);
      ad_widgets::label(world(), "Test Ad Label", *o,
                        {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {-8.0f, 16.0f}},
                        bannerText(b), 12.0f, -1);
    }
    apply(*o, bannerPlace(b.position, b.size, std::max(lift, 0.0f)));
    const bool noRoom = lift < 0.0f;
    // Logged when a banner first loses its room, not on every frame; regaining room clears the
    // entry, so a later loss is logged again.
    if (noRoom && !leftOut_.contains(b.id))
      spdlog::info("Ad overlay: the {} banner is left out: the screen has no room for it",
                   b.size.label());
    if (noRoom) {
      leftOut_.insert(b.id);
    } else {
      leftOut_.erase(b.id);
    }
    o->setActive(!noRoom && !covered);
    // Reported on each frame the banner is active, so one that is covered or left out does not
    // count as drawn.
    if (o->activeSelf() && net != nullptr) net->bannerDrawn(b.id);
  }
}

void AdOverlay::syncFullScreen() {
  auto* net = platform::AdNetwork::of(world());
  const auto shown = net != nullptr ? net->presented() : std::nullopt;
  if (!shown) {
    if (modal_->activeSelf()) modal_->setActive(false);
    return;
  }
  if (!modal_->activeSelf()) modal_->setActive(true);
  // The sprite is looked up only when the creative changes, although this runs every frame.
  if (shownCreative_ != shown->creative) {
    shownCreative_ = shown->creative;
    creative_->getComponent<engine::Image>()->sprite = ad_widgets::sprite(world(), shown->creative);
  }
  // Landscape creatives fill most of the width, the portrait app-open one most of the height.
  const bool portrait = shown->format == platform::AdFormat::AppOpen;
  // Sits 20 units below the centre to clear the top row: on a 720 high canvas the portrait
  // creative's top edge is 92 units down, and the close button ends at 72.
  apply(*creative_, {{0.5f, 0.5f},
                     {0.5f, 0.5f},
                     {0.5f, 0.5f},
                     {0.0f, -20.0f},
                     portrait ? glm::vec2(324.0f, 576.0f) : glm::vec2(960.0f, 540.0f)});
  std::string text = std::string("Test ad: ") + formatTitle(shown->format);
  if (shown->nonPersonalised) text += " (non-personalised)";
  formatLabel_->text = text;
  const bool counting = shown->rewarded && shown->secondsLeft > 0.0;
  countdown_->gameObject().setActive(counting);
  if (counting) {
    char buf[64];
    // Rounds up, so 4.2 seconds reads 5 and the last fraction still reads 1 rather than 0.
    std::snprintf(buf, sizeof buf, "Reward in %d s",
                  static_cast<int>(std::ceil(shown->secondsLeft)));
    countdown_->text = buf;
  }
}
