/*
 * Copies the referee's two goal counts into a child text label late every frame, using pointers
 * looked up once at start.
 */
#include "presentation/score_hud.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/text.hpp"
#include "match/in_game_state_script.hpp"

std::string formatScore(std::int32_t local, std::int32_t visiting) {
  return std::to_string(local) + std::string(44, ' ') + std::to_string(visiting);
}

void ScoreHUD::onStart() {
  inGame = world().findObjectOfType<InGameState_Script>();
  label_ = gameObject().getComponentInChildren<engine::Text>();
}

void ScoreHUD::onLateUpdate() {
  // Without a referee or a label the text stays untouched.
  if (inGame == nullptr || label_ == nullptr) return;
  label_->text = formatScore(inGame->score_local, inGame->score_visiting);
}
