/*
 * Registers the built-in loaders and turns asset paths into files for the templates in the header.
 * The constructor only stores loaders; each runs when a file is first asked for, and may call back
 * into the cache for another type it builds on, as sprites do for textures and meshes for the
 * parsed model. A lookup goes through split, then resolveFile or folderFiles, then absolute for
 * the cache key, and confine before the first read. Loaders capture this object, so they must not
 * outlive it.
 */
#include "engine/resources/resources.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "engine/resources/gltf_document.hpp"
#include "engine/resources/gltf_model_reader.hpp"
#include "engine/resources/sprite_atlas.hpp"
#include "engine/scene/contained_path.hpp"

namespace engine {

namespace {

// Order matters: with both ball.png and ball.jpg on disk, "ball" resolves to the png.
const std::vector<std::string> kImageExtensions = {"png", "jpg", "jpeg", "tga", "bmp"};
const std::vector<std::string> kModelExtensions = {"gltf", "glb"};
constexpr std::string_view kAtlasSuffix = ".atlas.json";

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

Resources::Resources(std::filesystem::path assetRoot)
    : root_(std::filesystem::absolute(assetRoot).lexically_normal()) {
  // decodeImages_ is read when a file loads, not here, so it can still be set after construction;
  // textures already cached keep the form they were loaded in.
  registerLoader<Texture>(
      [this](const std::filesystem::path& file) {
        return Texture::fromFile(file, stripExtension(file, kImageExtensions), decodeImages_);
      },
      kImageExtensions);

  // An atlas gives the sprites it lists; a plain image gives one sprite covering all of it.
  std::vector<std::string> spriteExtensions = {"atlas.json"};
  // The atlas extension stays first, so "ui" gives the sprites of ui.atlas.json even when ui.png
  // lies beside it.
  spriteExtensions.insert(spriteExtensions.end(), kImageExtensions.begin(), kImageExtensions.end());
  registerMultiLoader<Sprite>(
      [this](const std::filesystem::path& file) {
        if (endsWith(file.filename().string(), kAtlasSuffix)) return readSpriteAtlas(file, *this);
        std::vector<std::unique_ptr<Sprite>> out;
        // Going through the texture cache makes the sprite share the Texture that a direct load of
        // the image returns.
        for (Texture* t : assetsOfFile<Texture>(file)) {
          out.push_back(
              std::make_unique<Sprite>(t->name(), t, PixelRect{0, 0, t->width(), t->height()}));
        }
        return out;
      },
      spriteExtensions);

  registerLoader<Material>(
      [this](const std::filesystem::path& file) {
        return Material::fromFile(file, stripExtension(file, {"material.json"}), *this);
      },
      {"material.json"});

  // The parsed model is cached as an asset type of its own, so skeletons and meshes of one file
  // share a single parse.
  registerLoader<GltfDocument>(
      [this](const std::filesystem::path& file) { return GltfDocument::fromFile(file, root_); },
      kModelExtensions);
  registerMultiLoader<Skeleton>(
      [this](const std::filesystem::path& file) {
        auto docs = assetsOfFile<GltfDocument>(file);
        return docs.empty() ? std::vector<std::unique_ptr<Skeleton>>{}
                            : readGltfSkeletons(*docs.front());
      },
      kModelExtensions);
  registerMultiLoader<Mesh>(
      [this](const std::filesystem::path& file) {
        auto docs = assetsOfFile<GltfDocument>(file);
        return docs.empty() ? std::vector<std::unique_ptr<Mesh>>{}
                            : readGltfMeshes(*docs.front(), *this);
      },
      kModelExtensions);
}

Resources::~Resources() = default;

Resources& Resources::install(World& world, std::filesystem::path assetRoot) {
  if (Resources* existing = of(world)) {
    // Normalises the argument just as the constructor does, so "data/./x" matches "data/x". Links
    // are not resolved here.
    if (existing->assetRoot() != std::filesystem::absolute(assetRoot).lexically_normal()) {
      throw std::logic_error("Resources are already installed over " +
                             existing->assetRoot().generic_string() + ", not " +
                             assetRoot.generic_string());
    }
    return *existing;
  }
  Resources& resources = world.addSystem<Resources>(std::move(assetRoot));
  // Must come before the first texture load, since cached textures are not read again.
  resources.setDecodeImages(world.presenting());
  return resources;
}

Resources* Resources::of(const World& world) { return world.system<Resources>(); }

std::string Resources::stripExtension(const std::filesystem::path& file,
                                      const std::vector<std::string>& extensions) {
  const std::string name = file.filename().string();
  for (const auto& ext : extensions) {
    const std::string suffix = "." + ext;
    // The name must be longer than the suffix, so the result is never empty here.
    // "kit.material.json" gives "kit", where the stem below would leave "kit.material".
    if (name.size() > suffix.size() && endsWith(name, suffix))
      return name.substr(0, name.size() - suffix.size());
  }
  return file.stem().string();
}

// "/kits/./home#away" gives base "kits/home" and member "away". Leading slashes are dropped
// because joining an absolute path to the root would discard the root. Parent steps are looked for
// before normalising, so "a/../b" is refused although it would reduce to "b".
Resources::PathParts Resources::split(std::string_view path) {
  PathParts parts;
  const size_t hash = path.find('#');
  std::string base(path.substr(0, hash));
  if (hash != std::string_view::npos) parts.member = std::string(path.substr(hash + 1));
  while (!base.empty() && base.front() == '/') base.erase(base.begin());
  while (!base.empty() && base.back() == '/') base.pop_back();
  // A path stays under the asset root: no parent steps.
  const std::filesystem::path p(base);
  parts.valid = !base.empty();
  for (const auto& segment : p) {
    if (segment == "..") parts.valid = false;
  }
  parts.base = p.lexically_normal().generic_string();
  return parts;
}

std::filesystem::path Resources::resolveFile(const std::string& base,
                                             const std::vector<std::string>& extensions) const {
  // With an error code, a candidate that cannot be examined counts as absent instead of throwing.
  std::error_code ec;
  for (const auto& ext : extensions) {
    const std::filesystem::path candidate = root_ / (base + "." + ext);
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  // A path written with one of the type's extensions names that file.
  for (const auto& ext : extensions) {
    if (endsWith(base, "." + ext)) {
      const std::filesystem::path candidate = root_ / base;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return {};
}

std::vector<std::filesystem::path> Resources::folderFiles(
    const std::string& base, const std::vector<std::string>& extensions) const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // A missing folder gives an empty list; subfolders are not entered.
  for (const auto& entry : std::filesystem::directory_iterator(root_ / base, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    const bool ofType =
        std::any_of(extensions.begin(), extensions.end(), [&](const std::string& ext) {
          const std::string suffix = "." + ext;
          return name.size() > suffix.size() && endsWith(name, suffix);
        });
    if (ofType) files.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting keeps loadAll repeatable. Names compare as text:
  // "kit10" comes before "kit2".
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return a.filename().string() < b.filename().string();
  });
  return files;
}

std::filesystem::path Resources::absolute(const std::filesystem::path& file) const {
  // Absolute and root-relative spellings of a file must give the same text, or it would be loaded
  // twice.
  return (file.is_absolute() ? file : root_ / file).lexically_normal();
}

void Resources::confine(const std::filesystem::path& file) const {
  // split refuses parent steps in the text, but a link can still lead elsewhere, hence this check
  // on the resolved file.
  if (!isInsideFolder(file, root_))
    throw ResourceError(file, "",
                        "lies outside the asset folder once its links are resolved; not read");
}

void Resources::warnOnce(const std::string& message) {
  if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
  warned_.push_back(message);
  // The message is passed as an argument, so braces in a path are not taken as format fields.
  spdlog::warn("{}", message);
}

}  // namespace engine
