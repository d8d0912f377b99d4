#pragma once

namespace engine {
class World;
}

namespace platform {
class Analytics;
}

/// Turns what a match does into analytics events, by looking at the referee once per frame:
/// "match_start" (the two teams' ids and kit names, as the selection screens stored them) when a
/// new referee appears, "match_end" (the score and "win", "lose" or "draw") when it first shows a
/// result menu. Nothing about the player is sent.
class MatchEventReporter {
 public:
  void look(engine::World& world, platform::Analytics& analytics);

 private:
  unsigned long refereeObject_ = 0;
  bool ended_ = false;
};
