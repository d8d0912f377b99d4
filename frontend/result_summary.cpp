/*
 * Fills a result menu's labels and flags whenever it is enabled. Team choices come from the
 * preference store, the score from the match trace or else the store, and the summary figures from
 * the trace alone. Widgets that are not set are skipped.
 */
#include "frontend/result_summary.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/store/preference_store.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/constants.hpp"
#include "match/match_trace.hpp"
#include "match/team_list.hpp"

namespace {

constexpr const char* kFlagSheet = "flagsNew";

std::string pair(int local, int visiting) {
  return std::to_string(local) + " - " + std::to_string(visiting);
}

}  // namespace

void ResultSummary::onEnable() {
  const engine::PreferenceStore* prefs = engine::preferences(world());
  std::vector<engine::Sprite*> flags;
  if (engine::Resources* res = engine::Resources::of(world()))
    flags = res->loadAll<engine::Sprite>(kFlagSheet);
  const auto showTeam = [&](const char* idKey, engine::Image* flag, engine::Text* name) {
    // Without a store the id is 0; an id that findTeam does not know falls back to the first team.
    const TeamEntry* team = findTeam(prefs != nullptr ? prefs->getInt(idKey) : 0);
    if (team == nullptr) team = &kTeams[0];
    // Flags sit one place after the team id, so id 0 takes entry 1. An entry past the loaded
    // sprites leaves the image as it was.
    const size_t entry = static_cast<size_t>(team->id) + 1;
    if (flag != nullptr && entry < flags.size()) flag->sprite = flags[entry];
    if (name != nullptr) name->text = std::string(team->country);
  };
  showTeam(Constants::SELECTED_TEAM_PLAYER_ID, homeFlag, homeName);
  showTeam(Constants::SELECTED_TEAM_OPPONENT_ID, awayFlag, awayName);

  const MatchTrace* trace = MatchTrace::of(world());
  if (score != nullptr) {
    if (trace != nullptr) {
      score->text = pair(trace->figures().score[0], trace->figures().score[1]);
    } else if (prefs != nullptr) {
      score->text = pair(prefs->getInt("ScoreLocal"), prefs->getInt("ScoreVisit"));
    }
  }
  if (figures != nullptr && trace != nullptr) {
    const MatchFigures& f = trace->figures();
    const auto share = f.possessionShare();
    const int local = static_cast<int>(std::lround(share[0] * 100.0));
    // Taken as the remainder so the two add up to 100: shares of 0.625 and 0.375 would round to 63
    // and 38, but give 63 and 37 here. With no possession counted, both sides show 0.
    const int visiting = share[0] + share[1] > 0.0 ? 100 - local : 0;
    figures->text = "Possession " + std::to_string(local) + "% - " + std::to_string(visiting) +
                    "%\nShots " + pair(f.shots[0], f.shots[1]) + "\nPasses " +
                    pair(f.passes[0], f.passes[1]);
  }
}
