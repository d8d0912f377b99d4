/*
 * Ties each presentation component's class to the name the registry knows it by, all in one call.
 */
#include "presentation/presentation_registration.hpp"

#include "engine/scene/component_registry.hpp"
#include "presentation/camera_script.hpp"
#include "presentation/replay_banner.hpp"
#include "presentation/rotate.hpp"
#include "presentation/score_hud.hpp"
#include "presentation/scorer_time_hud.hpp"
#include "presentation/sombra_script.hpp"

void registerPresentationComponents(engine::ComponentRegistry& registry) {
  // The clock's fields are MatchClock's, bound by the class it derives from.
  registry.add<ScorerTimeHUD>("ScorerTimeHUD");
  // The name is a hand-written string, so renaming a class leaves it unchanged and scene files
  // keep their spelling.
  registry.add<ScoreHUD>("ScoreHUD");
  registry.add<Camera_Script>("Camera_Script");
  registry.add<Sombra_Script>("Sombra_Script");
  registry.add<Rotate>("Rotate");
  registry.add<ReplayBanner>("ReplayBanner");
}
