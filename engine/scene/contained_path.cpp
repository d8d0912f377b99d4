/*
 * Compares canonical paths by the first step of the relative path between them; a path that cannot
 * be resolved counts as outside.
 */
#include "engine/scene/contained_path.hpp"

namespace engine {

bool isInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path f =
      std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
  if (ec) return false;
  const std::filesystem::path root =
      std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
  if (ec) return false;
  const std::filesystem::path rel = f.lexically_relative(root);
  // The folder itself gives "." and is refused too.
  return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

}  // namespace engine
