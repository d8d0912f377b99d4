#pragma once

#include "engine/core/component.hpp"

class GoalKeeper_Script;

/// The low dive volume; the same decision with the low dives, and it logs every entry.
class GoalKeeperJump_Down : public engine::Component {
 public:
  GoalKeeper_Script* goalKeeper = nullptr;

  template <class Type>
  static void bind(Type& type) {
    type.field("goalKeeper", &GoalKeeperJump_Down::goalKeeper);
  }

 protected:
  void onTriggerEnter(engine::Collider& other) override;
};
