/*
 * Fills the team list once at start, then sends every change of position through showCurrentTeam,
 * which draws the team, writes its id and kit name to the store and textures the preview model by
 * the stored name. The arrows only move the index and redraw. Changing scene saves nothing,
 * because the team on screen has already been stored.
 */
#include "frontend/team_selection_screen.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/store/preference_store.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/scene_flow.hpp"
#include "match/team_list.hpp"

namespace {

constexpr const char* kFlagSheet = "flagsNew";
constexpr const char* kKitFolder = "Textures/";

}  // namespace

void TeamSelectionScreen::onStart() {
  std::vector<engine::Sprite*> flags;
  if (engine::Resources* res = engine::Resources::of(world()))
    flags = res->loadAll<engine::Sprite>(kFlagSheet);
  // Entry 0 of the sheet is a blank; team k wears entry k + 1.
  if (flags.size() < kTeams.size() + 1) {
    spdlog::error(
        "'{}' holds {} sprites; the team screens need {} (a blank, then one flag per team in team "
        "order)",
        kFlagSheet, flags.size(), kTeams.size() + 1);
  }
  countryList.clear();
  for (const TeamEntry& team : kTeams) {
    const size_t entry = static_cast<size_t>(team.id) + 1;
    // A short or missing sheet gives a null flag but still adds the team, so list positions keep
    // matching kTeams, which showCurrentTeam indexes with the same number.
    countryList.emplace_back(team.id, std::string(team.name),
                             entry < flags.size() ? flags[entry] : nullptr);
  }
  showCurrentTeam();
}

void TeamSelectionScreen::arrowLeftPress() {
  // The index is signed so that a step left from 0 gives -1 and wraps to the last team, 15 of 0 to
  // 15. A press before onStart still moves it, and onStart then shows the moved position.
  if (--currentIndex < 0) currentIndex = static_cast<int>(kTeams.size()) - 1;
  showCurrentTeam();
}

void TeamSelectionScreen::arrowRightPress() {
  if (++currentIndex >= static_cast<int>(kTeams.size())) currentIndex = 0;
  showCurrentTeam();
}

void TeamSelectionScreen::nextScreen() { scene_flow::loadScene(world(), screen_.nextScene); }

void TeamSelectionScreen::previousScreen() {
  scene_flow::loadScene(world(), screen_.previousScene);
}

void TeamSelectionScreen::showCurrentTeam() {
  // An arrow pressed before the screen's first frame has no list to step through yet.
  if (countryList.empty()) return;
  const PlayerModel& team = countryList[static_cast<size_t>(currentIndex)];
  if (engine::Image* flag = flagWidget()) flag->sprite = team.getIcon();
  if (teamName != nullptr)
    teamName->text = std::string(kTeams[static_cast<size_t>(currentIndex)].country);
  if (teamPlace != nullptr)
    teamPlace->text = std::to_string(currentIndex + 1) + " / " + std::to_string(kTeams.size());

  engine::PreferenceStore* prefs = engine::preferences(world());
  // By now the flag and labels show the new team; without a store the kit keeps its earlier
  // texture.
  if (prefs == nullptr) {
    spdlog::error("{} has no preference store; the team choice cannot reach the match", typeName());
    return;
  }
  prefs->setValues({{screen_.idKey, team.getId()}, {screen_.nameKey, team.getName()}});
  spdlog::info("{} = {} (id {})", screen_.nameKey, team.getName(), team.getId());

  // The kit is dressed from what the store holds, the same look-up the match makes.
  const std::string kit = prefs->getString(screen_.nameKey);
  engine::Texture* texture = nullptr;
  if (engine::Resources* res = engine::Resources::of(world()))
    texture = res->load<engine::Texture>(kKitFolder + kit);
  // Assigned even when null, so that without Resources the previous team's kit does not stay on
  // the model.
  if (engine::Material* material = kitMaterial()) material->mainTexture = texture;
}
