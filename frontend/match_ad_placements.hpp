#pragma once

#include "engine/core/component.hpp"

/// What the ads do when a match starts: the medium rectangle of the result menu or the loading
/// page goes (nothing is drawn over the pitch in play), and an app-open ad held back behind the
/// result's interstitial is dropped, so it cannot open during the kick-off once time runs again.
/// The match's menus carry it.
class MatchAdPlacements : public engine::Component {
 protected:
  void onStart() override;
};
