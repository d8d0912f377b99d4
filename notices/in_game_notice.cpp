/*
 * Shows one message at a time on a single panel, built on the first show and reused after that. A
 * press or the countdown in onUpdate only deactivates it, so the next show refills and reactivates
 * the same object. Each message is also logged, and shown reads the text back while the notice is
 * active.
 */
#include "notices/in_game_notice.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "notices/code_built_panel.hpp"

namespace {

constexpr const char* kObjectName = "In-Game Notice";
constexpr glm::vec4 kNoticeColour{0.08f, 0.2f, 0.38f, 1.0f};
// Above every scene's canvas and the error screen's, so a message is never hidden.
constexpr int kSortOrder = 200;

// The search has to cover inactive objects: a put-away notice is merely inactive, and missing it
// would build a second one.
InGameNotice* find(const engine::World& world) {
  engine::GameObject* o = world.find(kObjectName, true);
  return o != nullptr ? o->getComponent<InGameNotice>() : nullptr;
}

}  // namespace

void InGameNotice::show(engine::World& world, const std::string& message) {
  std::string oneLine = message;
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  spdlog::info("Notice: {}", oneLine);
  InGameNotice* notice = find(world);
  if (notice == nullptr) {
    const auto built = code_built_panel::build(world, kObjectName, kSortOrder,
                                               {140.0f, 586.0f, 1000.0f, 114.0f}, false);
    notice = &built.root->addComponent<InGameNotice>();
    notice->label_ = built.label;
    notice->label_->fontSize = 24.0f;
    // Set apart from the menus' dark green, which it often lies over.
    built.panel->getComponent<engine::Image>()->colour = kNoticeColour;
    // The label stretches with its panel, so the negative delta is a margin: in the 1000 × 114
    // panel the text gets 960 × 94.
    if (auto* r = built.label->gameObject().getComponent<engine::RectLayout>())
      r->sizeDelta = {-40.0f, -20.0f};
    // A press anywhere on the notice puts it away.
    built.panel->addComponent<engine::Button>().onClick.add(
        [notice] { notice->gameObject().setActive(false); });
  }
  notice->label_->text = message;
  // Restarts the full time even when an earlier message was still up.
  notice->left_ = kSeconds;
  notice->gameObject().setActive(true);
}

std::string InGameNotice::shown(const engine::World& world) {
  const InGameNotice* notice = find(world);
  if (notice == nullptr || !notice->gameObject().activeInHierarchy()) return {};
  return notice->label_->text;
}

void InGameNotice::onUpdate() {
  // Unscaled time keeps the countdown running while game time is paused or slowed.
  left_ -= world().time().unscaledDeltaTime();
  if (left_ <= 0.0f) gameObject().setActive(false);
}
