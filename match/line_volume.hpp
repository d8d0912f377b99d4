#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "match/line_watch.hpp"

class Sphere;
class InGameState_Script;

/// What the touch-line and goal-line volumes share: they find the ball and the referee at
/// start, keep a LineWatch, send home a player without the ball who crosses them in open play,
/// and call the ball out where it came in (in open play, when found inside once open play runs,
/// or after a restart's kick took it over). Each kind says what out means (`ballOut`).
class LineVolume : public engine::Component {
 public:
  Sphere* sphere = nullptr;

 protected:
  void onStart() override;
  void onFixedUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;

  /// Hands the referee the restart for a ball out at `ball`.
  virtual void ballOut(glm::vec3 ball) = 0;

  InGameState_Script* inGame_ = nullptr;

 private:
  LineWatch watch_;
};
