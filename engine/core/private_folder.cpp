/*
 * Climbs from the target to the nearest existing ancestor, then creates the missing folders from
 * the top down.
 */
#include "engine/core/private_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

bool makePrivateFolders(const std::filesystem::path& folder, std::string& why) {
  const std::filesystem::path target = std::filesystem::absolute(folder).lexically_normal();
  std::vector<std::filesystem::path> missing;
  std::filesystem::path at = target;
  struct stat st {};
  // For /a/b/c with only /a there, this collects /a/b/c, then /a/b.
  while (!at.empty() && ::lstat(at.c_str(), &st) != 0 && errno == ENOENT) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
    at = at.parent_path();
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // A trailing slash lists the same folder twice, so EEXIST is no failure.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      why = std::strerror(errno);
      return false;
    }
    // The umask may have taken the owner's own bits away.
    ::chmod(it->c_str(), 0700);
  }
  // Following links here accepts a link to a folder.
  if (::stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = "not a folder";
    return false;
  }
  return true;
}

}  // namespace engine
