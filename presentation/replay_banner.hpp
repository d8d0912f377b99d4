#pragma once

#include "engine/core/component.hpp"

/// The words over the picture while an instant replay plays: "Replay" at the top, "0.25x" under
/// it in slow motion, and how to skip or slow it; during the highlights, which one of how many,
/// its minute, what it was and the score after it. Put on the referee's object by InstantReplay.
class ReplayBanner : public engine::Component {
 public:
  /// pixels; the height of "Replay"
  static constexpr float kTitleSize = 48.0f;
  static constexpr float kHintSize = 20.0f;

 protected:
  void onOverlay(engine::OverlayPass& pass) override;
};
