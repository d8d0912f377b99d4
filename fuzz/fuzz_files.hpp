#pragma once

#include <spdlog/spdlog.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// What every fuzz target shares: a folder of the process's own that the input is written into
// (the readers under test take files), and quiet logs.
namespace fuzzing {

/// The source tree, for the asset and fixture files a target copies beside its input.
inline std::filesystem::path sourceDir() { return NUTMEG_SOURCE_DIR; }

/// A fresh folder under the system's temporary folder, removed when the process exits normally.
inline const std::filesystem::path& workFolder() {
  // Never destroyed, so that the exit handler below still finds it.
  static const std::filesystem::path* const folder = [] {
    spdlog::set_level(spdlog::level::off);
    std::string pattern = (std::filesystem::temp_directory_path() / "nutmeg-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const auto* made = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(workFolder(), ec);
    });
    return made;
  }();
  return *folder;
}

/// Writes bytes to `relative` inside the work folder (making its folders) and returns the path.
inline std::filesystem::path writeFile(const std::string& relative, const std::uint8_t* data,
                                       std::size_t size) {
  const std::filesystem::path file = workFolder() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file;
}

inline std::filesystem::path writeFile(const std::string& relative, const std::string& text) {
  return writeFile(relative, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

/// Copies the files of a source-tree folder with the given extension into the work folder.
inline void copyFiles(const std::string& from, const std::string& extension,
                      const std::string& to) {
  std::filesystem::create_directories(workFolder() / to);
  for (const auto& entry : std::filesystem::directory_iterator(sourceDir() / from)) {
    if (entry.path().extension() != extension) continue;
    std::filesystem::copy_file(entry.path(), workFolder() / to / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace fuzzing
