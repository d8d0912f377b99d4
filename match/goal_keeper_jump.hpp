#pragma once

#include "engine/core/component.hpp"

class GoalKeeper_Script;

/// A high dive volume beside a goalkeeper; its tag ("GoalKeeper_Jump_Left" or
/// "GoalKeeper_Jump_Right") tells the side. A fast ball entering toward the goal starts a dive.
class GoalKeeperJump : public engine::Component {
 public:
  GoalKeeper_Script* goalKeeper = nullptr;

  template <class Type>
  static void bind(Type& type) {
    type.field("goalKeeper", &GoalKeeperJump::goalKeeper);
  }

 protected:
  void onTriggerEnter(engine::Collider& other) override;
};
