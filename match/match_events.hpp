#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/world.hpp"

/// Receives what happens in a match, for the trace and the run summary. The match components
/// report through MatchEvents::of(world) when a log is installed; nothing in the match depends on
/// it being there. State, owner, control and score changes are observed by the log itself.
class MatchEventLog : public engine::EngineSystem {
 public:
  /// kind: "goal", "goal_line", "touch_line", "area_exit"
  virtual void trigger(const std::string& kind, const engine::GameObject& object,
                       glm::vec3 pos) = 0;
  /// restart: "kick_off", "throw_in", "corner", "goal_kick"
  virtual void taker(const std::string& restart, const engine::GameObject& player) = 0;
  virtual void pass(const engine::GameObject& passer, const engine::GameObject* receiver) = 0;
  virtual void shot(const engine::GameObject& shooter) = 0;
  virtual void keeperCatch(const engine::GameObject& keeper) = 0;
  /// side: "left"/"right"; low: the low volume
  virtual void keeperDive(const engine::GameObject& keeper, const std::string& side, bool low) = 0;
  /// which: "half_time", "full_time"
  virtual void half(const std::string& which) = 0;
  /// menu: "win", "lose", "draw" — reported every time full time shows a menu
  virtual void result(const std::string& menu, int local, int visiting) = 0;
};

namespace MatchEvents {
inline MatchEventLog* of(const engine::World& world) { return world.system<MatchEventLog>(); }
}  // namespace MatchEvents
