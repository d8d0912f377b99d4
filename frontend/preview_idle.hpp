#pragma once

#include <string>

#include "engine/core/component.hpp"

/// The preview player of a selection screen: it stands in a looping clip and turns slowly
/// about the vertical so that the kit is seen from every side. Fields set with the scene; the
/// Animation sits on the same object.
class PreviewIdle : public engine::Component {
 public:
  /// clip of the object's Animation, played looping
  std::string clip = "rest";
  /// degrees per second of scaled time
  float turnSpeed = 30.0f;

  template <class Type>
  static void bind(Type& type) {
    type.field("clip", &PreviewIdle::clip).field("turnSpeed", &PreviewIdle::turnSpeed);
  }

 protected:
  void onStart() override;
  void onUpdate() override;
};
