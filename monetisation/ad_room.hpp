#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class World;
}

/// Where an ad may go without covering the game: the screen rectangles of what a player sees of
/// the screen under the ads, and the place a banner finds among them.
namespace ad_room {

/// The screen rectangles (x, y, width, height in pixels, y down) of the visible content on
/// canvases sorted below `belowSortOrder`: every control (button, toggle, stick), every label with
/// text, and every picture or panel smaller than half the screen (a flag, a logo, a pop-up's
/// backing). A widget that lies wholly under an opaque picture drawn after it (a page or a panel
/// over it) is not seen and does not count; nor does a full-screen backing.
std::vector<glm::vec4> visibleContent(const engine::World& world, int belowSortOrder);

/// The lift, in pixels above the bottom edge of a `screen`-sized window, of the lowest place of a
/// `size`-pixel box at the bottom-left corner that overlaps none of `content` with `clearance`
/// pixels to spare above each, or a negative value when no height is free.
float bottomLeftLift(glm::vec2 screen, glm::vec2 size, const std::vector<glm::vec4>& content,
                     float clearance);

}  // namespace ad_room
