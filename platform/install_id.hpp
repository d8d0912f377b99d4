#pragma once

#include <string>

#include "platform/consent_keys.hpp"

namespace engine {
class PreferenceStore;
class Random;
}  // namespace engine

namespace platform {

/// This install's one id, kept in the store under `kInstallIdKey` ("InstallId"): the consent
/// component derives the device's hashed id from it and every services request and analytics
/// event carries it, so that what the player chose and what analytics counts belong together.
/// Made on first use (UUID-shaped, lower-case hex) from a generator of its own seeded from the
/// game's seed: the same seed makes the same id, and making it takes no draw from the game's
/// stream, so whichever part asks first (the consent at boot, analytics at a match's start) a
/// run plays the same. A kept value that is not of that shape is replaced. Never derived from
/// the player or the machine.
std::string installId(engine::PreferenceStore& store, const engine::Random& game);

/// True for the shape `installId` makes: 8-4-4-4-12 lower-case hex digits.
bool isInstallId(const std::string& id);

}  // namespace platform
