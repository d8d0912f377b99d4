#pragma once

#include "engine/core/component.hpp"

/// Keeps a blob shadow lying flat (world Euler (-90, 0, 0)) whatever its parent does.
class Sombra_Script : public engine::Component {
 protected:
  void onLateUpdate() override;
};
