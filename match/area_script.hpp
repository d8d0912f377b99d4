#pragma once

#include "engine/core/component.hpp"

/// The volume over one penalty area: a goalkeeper leaving it is sent back to his spot.
class Area_Script : public engine::Component {
 protected:
  void onTriggerExit(engine::Collider& other) override;
};
