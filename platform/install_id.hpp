#pragma once

#include <string>

#include "platform/consent_keys.hpp"

namespace engine {
class PreferenceStore;
}  // namespace engine

namespace platform {

/// "InstallIdDrawn" (integer): 1 once the kept "InstallId" was drawn from the OS's entropy.
/// Earlier builds made the id from the game's seed, which a log gives away: an id without this
/// mark is replaced once, and the session signed in under it is not used again.
inline constexpr std::string_view kInstallIdDrawnKey = "InstallIdDrawn";

/// This install's one id, kept in the store under `kInstallIdKey` ("InstallId"): the consent
/// component derives the device's hashed id from it and every services request carries it, so
/// that what the player chose and what analytics counts belong together. Drawn once, on first
/// use, from the OS's entropy (a version-4 UUID): two installs never share one, whatever seed
/// they run with, and none can be worked out from a log. Nothing of the match reads it and it is
/// never written into a trace, so a seed plays the same on every install. A kept value that is
/// not of that shape, or was not drawn so (kInstallIdDrawnKey), is replaced. Never derived from
/// the player or the machine.
std::string installId(engine::PreferenceStore& store);

/// True when the store holds an id `installId` drew (not one of an earlier build's seeded ids).
bool hasDrawnInstallId(const engine::PreferenceStore& store);

/// True for the shape `installId` makes: 8-4-4-4-12 lower-case hex digits.
bool isInstallId(const std::string& id);

}  // namespace platform
