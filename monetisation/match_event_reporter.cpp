/*
 * Compares the referee found in the world with the one seen last, and sends one start event per
 * new referee and at most one end event after it. The referee's object id and the flag for a
 * reported end are all that is remembered between calls, which is what keeps a call in every frame
 * from repeating an event.
 */
#include "monetisation/match_event_reporter.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "match/in_game_state_script.hpp"
#include "platform/analytics.hpp"

namespace {

bool shown(const engine::GameObject* menu) { return menu != nullptr && menu->activeInHierarchy(); }

}  // namespace

void MatchEventReporter::look(engine::World& world, platform::Analytics& analytics) {
  const InGameState_Script* referee = world.findObjectOfType<InGameState_Script>();
  if (referee == nullptr) return;
  if (referee->gameObject().id() != refereeObject_) {
    refereeObject_ = referee->gameObject().id();
    ended_ = false;
    const engine::PreferenceStore& store = engine::PreferenceService::of(world);
    analytics.logEvent("match_start", {{"home", store.getString("selected_team_player")},
                                       {"home_id", store.getInt("selected_team_player_id")},
                                       {"away", store.getString("selected_team_opponent")},
                                       {"away_id", store.getInt("selected_team_opponent_id")}});
  }
  // Hiding and reopening a result menu sends nothing more until another referee object appears.
  if (ended_) return;
  // Win is tested before lose and lose before draw, so a single result is sent even if several
  // menus show.
  const char* result = shown(referee->winMenu)    ? "win"
                       : shown(referee->loseMenu) ? "lose"
                       : shown(referee->drawMenu) ? "draw"
                                                  : nullptr;
  if (result == nullptr) return;
  ended_ = true;
  analytics.logEvent("match_end", {{"score_local", referee->score_local},
                                   {"score_visiting", referee->score_visiting},
                                   {"result", result}});
}
