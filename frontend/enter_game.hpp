#pragma once

#include "engine/core/component.hpp"

/// A forwarder: a scene whose only job is to lead on to the main menu carries it, and it loads
/// "SCENE1_Main_Menu" as soon as it runs.
class EnterGame : public engine::Component {
 protected:
  void onStart() override;
};
