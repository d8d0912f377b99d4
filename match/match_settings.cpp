/*
 * Carries the chosen match length into the scene's clocks and hands out the difficulty's tuning.
 * At the start of a frame the clocks are collected with their own rates, once some exist; a clock
 * is then written only when the rate worked out for it differs from the one last given.
 */
#include "match/match_settings.hpp"

#include <algorithm>
#include <iterator>

#include "match/match_clock.hpp"

bool MatchSettings::validMinutes(int minutes) {
  return std::find(std::begin(kMinutesChoices), std::end(kMinutesChoices), minutes) !=
         std::end(kMinutesChoices);
}

MatchSettings& MatchSettings::install(engine::World& world) {
  if (MatchSettings* existing = world.system<MatchSettings>()) return *existing;
  return world.addSystem<MatchSettings>(world);
}

MatchSettings* MatchSettings::of(const engine::World& world) {
  return world.system<MatchSettings>();
}

const DifficultyTuning& MatchSettings::tuning(const engine::World& world) {
  const MatchSettings* settings = of(world);
  return tuningFor(settings != nullptr ? settings->difficulty() : Difficulty::Normal);
}

void MatchSettings::setMatchMinutes(int minutes) {
  if (validMinutes(minutes)) matchMinutes_ = minutes;
}

float MatchSettings::rateFor(const Clock& c) const {
  if (transformTime_) return *transformTime_;
  // The tuned length keeps the scene's own number, not a product that could round.
  if (matchMinutes_ == kDefaultMinutes) return c.sceneRate;
  // The divisor is never zero: matchMinutes_ starts at 4 and only takes a listed choice. A scene
  // rate of 22.5 at 8 minutes gives 22.5 * 4 / 8 = 11.25.
  return c.sceneRate * static_cast<float>(kDefaultMinutes) / static_cast<float>(matchMinutes_);
}

void MatchSettings::beginFrame() {
  if (!found_) {
    // A scene's clocks exist from its first frame on, before their own first frame.
    for (MatchClock* clock : world_.findObjectsOfType<MatchClock>(true)) {
      clocks_.push_back(Clock{clock, clock->TRANSFORM_TIME, clock->TRANSFORM_TIME});
      found_ = true;
    }
  }
  for (Clock& c : clocks_) {
    const float rate = rateFor(c);
    if (rate == c.given) continue;
    c.clock->TRANSFORM_TIME = rate;
    c.given = rate;
  }
}

void MatchSettings::componentDestroyed(engine::Component& c) {
  // The list doesn't own its clocks, so a destroyed one must leave before beginFrame writes
  // through its pointer.
  std::erase_if(clocks_, [&](const Clock& entry) {
    return static_cast<engine::Component*>(entry.clock) == &c;
  });
}

void MatchSettings::sceneUnloaded() {
  clocks_.clear();
  found_ = false;
}
