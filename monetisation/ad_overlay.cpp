#include "monetisation/ad_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/on_screen_stick.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "monetisation/ad_widgets.hpp"
#include "platform/ad_network.hpp"

namespace {

constexpr int kBannerSortOrder = 100;
constexpr int kModalSortOrder = 120;
const glm::vec4 kBackdrop{0.02f, 0.02f, 0.03f, 1.0f};
const glm::vec4 kLabelStrip{0.0f, 0.0f, 0.0f, 0.55f};

using ad_widgets::Place;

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

std::string bannerText(const platform::ShownBanner& b) {
  std::string text = "Test ad: banner " + b.size.label();
  if (b.nonPersonalised) text += " (non-personalised)";
  return text;
}

bool overlaps(glm::vec4 a, glm::vec4 b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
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

int AdOverlay::canvasWidth(const engine::World& world) {
  // As the ad canvases scale (the smaller of the two ratios to the reference layout).
  const glm::vec2 screen = world.overlayCanvas().screenSize();
  const glm::vec2 reference(1280.0f, 720.0f);
  if (screen.x <= 0.0f || screen.y <= 0.0f) return static_cast<int>(reference.x);
  const float scale = std::min(screen.x / reference.x, screen.y / reference.y);
  return static_cast<int>(std::lround(screen.x / scale));
}

void AdOverlay::onStart() {
  bannerCanvas_ = &ad_widgets::canvas(world(), "Ad Banners", gameObject(), kBannerSortOrder);
  modalCanvas_ = &ad_widgets::canvas(world(), "Ad Layer", gameObject(), kModalSortOrder);
  buildFullScreen();
}

void AdOverlay::buildFullScreen() {
  auto* net = platform::AdNetwork::of(world());
  engine::World& w = world();
  // The backdrop catches every press that misses the creative and the close button.
  modal_ =
      &ad_widgets::image(w, "Ad Modal", *modalCanvas_, ad_widgets::fill(), "", kBackdrop, true);
  creative_ = &ad_widgets::image(w, "Ad Creative", *modal_, {}, "", glm::vec4(1.0f), true);
  creative_->addComponent<engine::Button>().onClick.add([net] {
    if (net != nullptr) net->clickPresented();
  });
  ad_widgets::image(w, "Ad Label Strip", *modal_,
                    {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {16.0f, -16.0f}, {420.0f, 44.0f}},
                    "", kLabelStrip, false);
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

float AdOverlay::mediumRectangleLift(glm::vec2 size) const {
  const auto* canvas = bannerCanvas_->getComponent<engine::Canvas>();
  const float scale = canvas->scaleFactor();
  const glm::vec2 screen = canvas->screenSize();
  // Every control a player may press that the rectangle would be drawn over (controls on a
  // canvas drawn above the banners stay visible anyway).
  std::vector<glm::vec4> controls;
  auto collect = [&](auto* c) {
    if (!c->isActiveAndEnabled()) return;
    const auto* layout = c->gameObject().template getComponent<engine::RectLayout>();
    if (layout == nullptr) return;
    const engine::Canvas* on = layout->canvas();
    if (on == nullptr || !on->isActiveAndEnabled()) return;
    if (on->sortOrder >= canvas->sortOrder) return;
    controls.push_back(layout->screenRect());
  };
  for (auto* c : world().findObjectsOfType<engine::Button>()) collect(c);
  for (auto* c : world().findObjectsOfType<engine::Toggle>()) collect(c);
  for (auto* c : world().findObjectsOfType<engine::OnScreenStick>()) collect(c);

  const glm::vec2 px = size * scale;
  float bottom = screen.y;  // the rectangle's bottom edge, y down
  for (size_t tries = 0; tries <= controls.size(); ++tries) {
    const glm::vec4 rect{0.0f, bottom - px.y, px.x, px.y};
    const glm::vec4* hit = nullptr;
    for (const glm::vec4& c : controls) {
      if (overlaps(rect, c)) {
        hit = &c;
        break;
      }
    }
    if (hit == nullptr) return (screen.y - bottom) / scale;
    bottom = hit->y - clearance * scale;
    if (bottom - px.y < 0.0f) return -1.0f;
  }
  return -1.0f;
}

void AdOverlay::syncBanners() {
  auto* net = platform::AdNetwork::of(world());
  std::vector<platform::ShownBanner> shown;
  if (net != nullptr) shown = net->visibleBanners();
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
  for (const auto& b : shown) {
    float lift = 0.0f;
    if (b.position == platform::AdPosition::BottomLeft) {
      lift = mediumRectangleLift(
          {static_cast<float>(b.size.width), static_cast<float>(b.size.height)});
    }
    engine::GameObject*& o = banners_[b.id];
    if (o == nullptr) {
      o = &ad_widgets::image(world(), "Ad Banner " + std::to_string(b.id), *bannerCanvas_, {},
                             b.creative, glm::vec4(1.0f), true);
      const int id = b.id;
      o->addComponent<engine::Button>().onClick.add([net, id] { net->clickBanner(id); });
      ad_widgets::image(world(), "Test Ad Strip", *o,
                        {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {200.0f, 16.0f}},
                        "", kLabelStrip, false);
      ad_widgets::label(world(), "Test Ad Label", *o,
                        {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}, {300.0f, 16.0f}},
                        bannerText(b), 12.0f, -1);
    }
    apply(*o, bannerPlace(b.position, b.size, std::max(lift, 0.0f)));
    o->setActive(lift >= 0.0f);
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
  if (shownCreative_ != shown->creative) {
    shownCreative_ = shown->creative;
    creative_->getComponent<engine::Image>()->sprite = ad_widgets::sprite(world(), shown->creative);
  }
  // Landscape creatives fill most of the width, the portrait app-open one most of the height.
  const bool portrait = shown->format == platform::AdFormat::AppOpen;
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
    std::snprintf(buf, sizeof buf, "Reward in %d s",
                  static_cast<int>(std::ceil(shown->secondsLeft)));
    countdown_->text = buf;
  }
}
