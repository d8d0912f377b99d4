/*
 * Puts the chosen kits on the players and goalkeepers and the chosen flags on the match screen.
 * applyKits loads one texture per side and gives that same pointer to the team material and to the
 * keeper. applyFlags reads the whole flag set once, then picks an entry per side from the team id.
 * Load failures are logged and turned into null or an empty list, so the match goes on without the
 * picture.
 */
#include "match/team_kits.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/resources/material.hpp"
#include "engine/resources/resource_error.hpp"
#include "engine/resources/resources.hpp"
#include "engine/resources/sprite.hpp"
#include "engine/resources/texture.hpp"
#include "engine/ui/image.hpp"
#include "match/in_game_state_script.hpp"
#include "match/team_list.hpp"

namespace {

engine::Texture* kitTexture(engine::Resources* resources, const std::string& kit) {
  // No team chosen yet reads as an empty name: that is no kit, not the folder itself.
  if (resources == nullptr || kit.empty()) return nullptr;
  try {
    return resources->load<engine::Texture>("Textures/" + kit);
  } catch (const engine::ResourceError& e) {
    spdlog::warn("kit \"{}\" is not an image, the team plays without a kit texture: {}", kit,
                 e.what());
    return nullptr;
  }
}

std::vector<engine::Sprite*> flagSet(engine::Resources* resources) {
  if (resources == nullptr) return {};
  try {
    return resources->loadAll<engine::Sprite>("flags");
  } catch (const engine::ResourceError& e) {
    spdlog::warn("flags: the flag set cannot be read, the flag widgets keep their images: {}",
                 e.what());
    return {};
  }
}

/// The goalkeeper's own copy of its material, so dressing one keeper leaves the other alone.
void dressKeeper(engine::GameObject* keeper, engine::Texture* texture) {
  if (keeper == nullptr) return;
  auto* renderer = keeper->getComponentInChildren<engine::MeshRenderer>();
  if (renderer == nullptr) return;
  // Assigned even when the texture is null, which clears whatever the keeper's material showed
  // before.
  if (engine::Material* material = renderer->instanceMaterial()) material->mainTexture = texture;
}

void showFlag(engine::Image* widget, const std::vector<engine::Sprite*>& flags, int id) {
  if (widget == nullptr || findTeam(id) == nullptr) return;
  // findTeam has already ruled out negative ids, so the cast cannot wrap. Id 2 reads entry 3, and
  // id 15 needs entry 16, so a full set has at least 17 entries. An empty set from flagSet fails
  // the next test for both teams.
  const auto entry = static_cast<std::size_t>(id) + 1;
  if (entry >= flags.size() || flags[entry] == nullptr) {
    spdlog::warn("flags: no flag at entry {} for team {}; the widget keeps its image", entry, id);
    return;
  }
  widget->sprite = flags[entry];
}

}  // namespace

void applyKits(InGameState_Script& referee, const std::string& localKit,
               const std::string& visitingKit) {
  engine::Resources* resources = engine::Resources::of(referee.world());
  engine::Texture* local = kitTexture(resources, localKit);
  engine::Texture* visiting = kitTexture(resources, visitingKit);
  if (referee.localMaterial != nullptr) referee.localMaterial->mainTexture = local;
  if (referee.visitMaterial != nullptr) referee.visitMaterial->mainTexture = visiting;
  dressKeeper(referee.keeper, local);
  dressKeeper(referee.keeper_oponent, visiting);
}

void applyFlags(InGameState_Script& referee, int localId, int visitingId) {
  const std::vector<engine::Sprite*> flags = flagSet(engine::Resources::of(referee.world()));
  showFlag(referee.flagPlayer, flags, localId);
  showFlag(referee.flagOpponent, flags, visitingId);
}
