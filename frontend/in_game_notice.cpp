/*
 * Shows a message in a panel that is built on first use and reused afterwards. `show` looks the
 * panel up by object name, builds it if there is none, then sets the text and the countdown and
 * activates it. `onUpdate` hides it when the time is up, and the OK button hides it sooner.
 */
#include "frontend/in_game_notice.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "frontend/code_built_panel.hpp"

namespace {

constexpr const char* kObjectName = "In-Game Notice";
// Above every scene's canvas and the error screen's, so a message is never hidden.
constexpr int kSortOrder = 200;

InGameNotice* find(const engine::World& world) {
  // Hidden objects must be found too, or each message after the first had closed would build
  // another panel.
  engine::GameObject* o = world.find(kObjectName, true);
  return o != nullptr ? o->getComponent<InGameNotice>() : nullptr;
}

}  // namespace

void InGameNotice::show(engine::World& world, const std::string& message) {
  std::string oneLine = message;
  // Only the log's copy is flattened to one line; the panel shows the message with its line
  // breaks.
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  spdlog::info("Notice: {}", oneLine);
  InGameNotice* notice = find(world);
  if (notice == nullptr) {
    const auto built = code_built_panel::build(world, kObjectName, kSortOrder,
                                               {90.0f, 590.0f, 1100.0f, 110.0f}, false);
    notice = &built.root->addComponent<InGameNotice>();
    notice->label_ = built.label;
    // The message keeps clear of the button at the panel's right end.
    if (auto* r = built.label->gameObject().getComponent<engine::RectLayout>()) {
      // The shift is half of the 240 taken off the width, so the room is freed on the right alone.
      r->sizeDelta = {-240.0f, 0.0f};
      r->anchoredPosition = {-120.0f, 0.0f};
    }
    code_built_panel::addButton(world, *built.panel, "Notice OK Button", "OK", {430.0f, 0.0f},
                                [notice] { notice->gameObject().setActive(false); });
  }
  notice->label_->text = message;
  // A message that arrives while another is up replaces it and gets the full time.
  notice->left_ = kSeconds;
  notice->gameObject().setActive(true);
}

std::string InGameNotice::shown(const engine::World& world) {
  const InGameNotice* notice = find(world);
  if (notice == nullptr || !notice->gameObject().activeInHierarchy()) return {};
  return notice->label_->text;
}

void InGameNotice::onUpdate() {
  // Unscaled time lets the notice expire even while the game is paused at time scale 0.
  left_ -= world().time().unscaledDeltaTime();
  if (left_ <= 0.0f) gameObject().setActive(false);
}
