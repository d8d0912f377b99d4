/*
 * Connects the match's classes to scene loading. The FieldTraits specialisation teaches the loader
 * to read one nested JSON value, and the function at the end enters enum name tables and component
 * classes into the registry it is given. That call has to come before a scene naming these
 * components is loaded.
 */
#include "match/match_registration.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/resources/resource_field.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/image.hpp"
#include "match/area_script.hpp"
#include "match/banda_script.hpp"
#include "match/corner_script.hpp"
#include "match/goal_keeper_jump.hpp"
#include "match/goal_keeper_jump_down.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/goal_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/joystick_script.hpp"
#include "match/match_clock.hpp"
#include "match/pass_script.hpp"
#include "match/player_script.hpp"
#include "match/shoot_script.hpp"
#include "match/sphere.hpp"

namespace engine {

/// The stick holder's boundary is written {"min": [x, y], "max": [x, y]}; keys left out keep 0.
template <>
struct FieldTraits<Joystick_Script::Boundary> {
  // Reads into `out` key by key and passes the two corners on to the vec2 reader, so errors inside
  // a corner are reported through the same context.
  static void read(const nlohmann::json& j, Joystick_Script::Boundary& out, BindContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an object with \"min\" and \"max\"");
    const std::string base = ctx.field;
    for (const auto& [key, value] : j.items()) {
      // Extends the path while one key is read, so a failure names the inner key, such as the
      // field's own name followed by ".min".
      ctx.field = base + "." + key;
      if (key == "min") {
        FieldTraits<glm::vec2>::read(value, out.min, ctx);
      } else if (key == "max") {
        FieldTraits<glm::vec2>::read(value, out.max, ctx);
      } else {
        ctx.fail("unknown key; expected \"min\" or \"max\"");
      }
    }
    // The context is the caller's, so its path goes back to what it was before the next field is
    // read.
    ctx.field = base;
  }
};

}  // namespace engine

// The string is the name scene files use and is independent of the C++ class name: renaming a
// class must leave the string alone.
void registerMatchComponents(engine::ComponentRegistry& registry) {
  registry.addEnum(kInGameStateNames);
  registry.addEnum(kPlayerStateNames);
  registry.addEnum(kTypePlayerNames);
  registry.addEnum(kGoalKeeperStateNames);

  registry.add<InGameState_Script>("InGameState_Script");
  registry.add<Sphere>("Sphere");
  registry.add<Player_Script>("Player_Script");
  registry.add<GoalKeeper_Script>("GoalKeeper_Script");
  registry.add<GoalKeeperJump>("GoalKeeperJump");
  registry.add<GoalKeeperJump_Down>("GoalKeeperJump_Down");
  // the pitch volumes
  registry.add<Goal_Script>("Goal_Script");
  registry.add<Corner_Script>("Corner_Script");
  registry.add<Banda_Script>("Banda_Script");
  registry.add<Area_Script>("Area_Script");
  // the on-screen controls
  registry.add<Shoot_Script>("Shoot_Script");
  registry.add<Pass_Script>("Pass_Script");
  registry.add<Joystick_Script>("Joystick_Script");
  registry.add<Jump_Button>("Jump_Button");
  registry.add<CommonOnScreenControl>("CommonOnScreenControl");
}
