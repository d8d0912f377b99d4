/*
 * Walks a slash-separated path step by step with a cursor in which null stands for the scene root,
 * passing over destroyed objects so that one cannot hide a live namesake.
 */
#include "engine/scene/object_path.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

GameObject* findObjectByPath(std::string_view path, const std::vector<GameObject*>& roots,
                             GameObject* base) {
  if (path.empty()) return nullptr;
  GameObject* current = base;
  if (path.front() == '/') {
    current = nullptr;
    path.remove_prefix(1);
    if (path.empty()) return nullptr;
  }
  while (true) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // An empty step, as in "a//b" or a trailing "a/", fails the whole lookup.
    if (part.empty()) return nullptr;
    if (part == "..") {
      if (current == nullptr) return nullptr;
      // Climbing from a root object gives null, so "../Other" written there searches the roots.
      current = current->parent();
    } else if (part != ".") {
      GameObject* next = nullptr;
      if (current == nullptr) {
        for (GameObject* r : roots) {
          if (!r->destroyed() && r->name() == part) {
            next = r;
            break;
          }
        }
      } else {
        for (Transform* c : current->transform().children()) {
          if (!c->gameObject().destroyed() && c->gameObject().name() == part) {
            next = &c->gameObject();
            break;
          }
        }
      }
      if (next == nullptr) return nullptr;
      current = next;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current;
}

}  // namespace engine
