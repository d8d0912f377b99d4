#pragma once

#include <glm/glm.hpp>

#include "match/line_volume.hpp"

/// The volume along one touch line. A ball crossing it in open play gives a throw-in at the
/// crossing point, and so does one found beyond it once open play runs or one that a restart's
/// kick sent over it (LineWatch); a player without the ball crossing it is sent home.
class Banda_Script : public LineVolume {
 public:
  template <class Type>
  static void bind(Type& type) {
    type.field("sphere", &Banda_Script::sphere);
  }

 protected:
  /// A throw-in from where the ball crossed.
  void ballOut(glm::vec3 ball) override;
};
