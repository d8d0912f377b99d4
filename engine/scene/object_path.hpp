#pragma once

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Finds the object that a reference path names, as scene files write them.
///
/// "Pitch/GoalLocal" walks from `base` (null: the scene root, whose children are `roots`) through
/// children by name; a leading "/" always starts at the scene root; "." stays and ".." climbs to
/// the parent. The first match in order wins where names repeat. Returns null when a step names
/// nothing, the path is empty, or it ends at the scene root itself.
GameObject* findObjectByPath(std::string_view path, const std::vector<GameObject*>& roots,
                             GameObject* base);

}  // namespace engine
