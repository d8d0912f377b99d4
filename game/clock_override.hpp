#pragma once

#include "engine/core/world.hpp"

/// Applies --transform-time: gives every match clock of a newly loaded scene the game seconds
/// per real second asked for on the command line, before the clock's first frame.
class ClockOverride : public engine::EngineSystem {
 public:
  ClockOverride(engine::World& world, float transformTime)
      : world_(world), transformTime_(transformTime) {}

  void beginFrame() override;
  void sceneUnloaded() override { applied_ = false; }

 private:
  engine::World& world_;
  /// game seconds per scaled real second
  float transformTime_;
  bool applied_ = false;
};
