/*
 * Hides the menu's active children and its own Image once the replay starts playing, then polls
 * the replay on each update and puts back what it hid.
 */
#include "frontend/highlights_flow.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"
#include "presentation/instant_replay.hpp"

void HighlightsFlow::playHighlights() {
  if (playing_) return;
  InstantReplay* replay = InstantReplay::of(world());
  if (replay == nullptr || !replay->playHighlights()) return;
  playing_ = true;
  hidden_.clear();
  for (engine::Transform* child : transform().children()) {
    engine::GameObject& part = child->gameObject();
    // Parts already inactive are not listed, so the end of the highlights does not switch them on.
    if (!part.activeSelf()) continue;
    part.setActive(false);
    hidden_.push_back(&part);
  }
  setPanelShown(false);
}

void HighlightsFlow::onUpdate() {
  if (!playing_) return;
  const InstantReplay* replay = InstantReplay::of(world());
  // A replay that is gone counts as finished, so the menu comes back.
  if (replay != nullptr && replay->highlightsPlaying()) return;
  playing_ = false;
  for (engine::GameObject* part : hidden_) part->setActive(true);
  hidden_.clear();
  setPanelShown(true);
}

void HighlightsFlow::setPanelShown(bool shown) {
  engine::Image* panel = gameObject().getComponent<engine::Image>();
  if (panel == nullptr) return;
  if (!shown) {
    // Remembered so that an Image disabled beforehand stays disabled afterwards.
    panelWasShown_ = panel->enabled();
    panel->setEnabled(false);
  } else if (panelWasShown_) {
    panel->setEnabled(true);
  }
}
