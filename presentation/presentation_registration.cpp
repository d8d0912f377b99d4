#include "presentation/presentation_registration.hpp"

#include "engine/scene/component_registry.hpp"
#include "presentation/camera_script.hpp"
#include "presentation/rotate.hpp"
#include "presentation/score_hud.hpp"
#include "presentation/scorer_time_hud.hpp"
#include "presentation/sombra_script.hpp"

void registerPresentationComponents(engine::ComponentRegistry& registry) {
  registry.add<ScorerTimeHUD>("ScorerTimeHUD")
      .field("timeMatch", &ScorerTimeHUD::timeMatch)
      .field("minutes", &ScorerTimeHUD::minutes)
      .field("seconds", &ScorerTimeHUD::seconds)
      .field("TRANSFORM_TIME", &ScorerTimeHUD::TRANSFORM_TIME);
  registry.add<ScoreHUD>("ScoreHUD");
  registry.add<Camera_Script>("Camera_Script")
      .field("target", &Camera_Script::target)
      .field("targetOffsetPos", &Camera_Script::targetOffsetPos);
  registry.add<Sombra_Script>("Sombra_Script");
  registry.add<Rotate>("Rotate");
}
