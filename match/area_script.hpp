#pragma once

#include <vector>

#include "engine/core/component.hpp"

class GoalKeeper_Script;

/// The volume over one penalty area: a goalkeeper leaving it is sent back to his spot, and one
/// who is still outside it when he sets off after the ball (after a dive out there, say) is sent
/// back again, so that he never chases the ball up the pitch.
class Area_Script : public engine::Component {
 protected:
  void onFixedUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  /// the goalkeepers who have left the volume and not come back into it
  std::vector<GoalKeeper_Script*> outside_;
};
