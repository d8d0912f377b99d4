#pragma once

#include <string>

namespace engine {
class World;
}

/// Hands `link` to the platform's opener. When it cannot be opened (the desktop has no opener,
/// or refuses the link), the link, in the form a person can open by hand (a store link as its web
/// page), goes to the clipboard and a notice shows it, so the player can open it himself. Returns
/// whether the opener took it.
bool openLinkOrNotice(engine::World& world, const std::string& link);
