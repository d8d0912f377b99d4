#pragma once

#include <concepts>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/resources/material.hpp"
#include "engine/resources/mesh.hpp"
#include "engine/resources/resource_error.hpp"
#include "engine/resources/skeleton.hpp"
#include "engine/resources/sprite.hpp"
#include "engine/resources/texture.hpp"

namespace engine {

class GltfDocument;

/// Game data by path: textures, sprites, materials, meshes, skeletons, and any type another
/// module registers a loader for (clip sets, sound clips).
///
/// A path is relative to the asset root and written without extension ("Textures/uniform_chile");
/// each type tries its own extensions in order. A file may hold several assets of a type (an
/// atlas holds sprites, a glTF model meshes); `load` gives the first, `path#name` the one with
/// that name, `loadAll` all of them. Every asset is loaded once and owned here for the world's
/// life, so the pointers handed out never dangle. The layout is in docs/resources.md.
///
/// A path that names nothing gives null. A file that exists but cannot be used throws
/// ResourceError naming the file and field, as does one that lies outside the asset root once
/// its symbolic links are resolved (a link inside the folder to another file in it is fine).
class Resources : public EngineSystem {
 public:
  template <class T>
  using Loader = std::function<std::unique_ptr<T>(const std::filesystem::path& file)>;
  template <class T>
  using MultiLoader =
      std::function<std::vector<std::unique_ptr<T>>(const std::filesystem::path& file)>;

  explicit Resources(std::filesystem::path assetRoot);
  ~Resources() override;

  /// Adds the system to the world, or returns the one already there (which must use the same root).
  static Resources& install(World& world, std::filesystem::path assetRoot);
  static Resources* of(const World& world);

  const std::filesystem::path& assetRoot() const { return root_; }
  /// Whether images are decoded; when not (a world that draws nothing), textures know only their
  /// size. Installed into a world, it follows the world's presenting().
  bool decodesImages() const { return decodeImages_; }
  void setDecodeImages(bool on) { decodeImages_ = on; }

  /// The asset stored under `path` (the first one when the file holds several), or null.
  template <class T>
  T* load(std::string_view path);
  /// All assets of type T stored under `path`, in stored order: for a folder every file of the
  /// type in it, sorted by file name, each with all its assets; for a file all its assets.
  template <class T>
  std::vector<T*> loadAll(std::string_view path);

  /// Lets `loader` read files ending in one of `extensions` (without the leading dot, tried in
  /// this order) as assets of type T. Replaces an earlier loader of the type.
  template <class T>
  void registerLoader(Loader<T> loader, std::vector<std::string> extensions);
  /// The same for files that hold several assets of the type, returned in stored order.
  template <class T>
  void registerMultiLoader(MultiLoader<T> loader, std::vector<std::string> extensions);
  template <class T>
  bool hasLoader() const;

  /// Stores an asset built in code under `path`, after any already added there; added assets
  /// hide files of the same path. Used for generated data and by tests.
  template <class T>
  T* add(std::string_view path, std::unique_ptr<T> asset);
  /// Takes ownership of an asset that lives under no path (per-object copies).
  template <class T>
  T* adopt(std::unique_ptr<T> asset);

  /// The file `path` resolves to for type T, or empty when none exists.
  template <class T>
  std::filesystem::path resolve(std::string_view path) const;
  /// All assets of type T in one file (absolute or relative to the root), loading it on first use.
  template <class T>
  std::vector<T*> assetsOfFile(const std::filesystem::path& file);

  /// A file's name without the first of `extensions` it ends with.
  static std::string stripExtension(const std::filesystem::path& file,
                                    const std::vector<std::string>& extensions);

 private:
  struct StoreBase {
    virtual ~StoreBase() = default;
  };
  template <class T>
  struct Store final : StoreBase {
    std::vector<std::string> extensions;
    MultiLoader<T> loader;
    std::map<std::string, std::vector<std::unique_ptr<T>>> files;
    std::map<std::string, std::vector<std::unique_ptr<T>>, std::less<>> added;
    std::vector<std::unique_ptr<T>> adopted;
  };
  struct PathParts {
    std::string base;
    std::string member;
    bool valid = false;
  };

  template <class T>
  Store<T>& store();
  template <class T>
  const Store<T>* findStore() const;
  template <class T>
  void own(T& asset);
  template <class T>
  static T* pick(const std::vector<T*>& assets, const std::string& member);

  static PathParts split(std::string_view path);
  std::filesystem::path resolveFile(const std::string& base,
                                    const std::vector<std::string>& extensions) const;
  std::vector<std::filesystem::path> folderFiles(const std::string& base,
                                                 const std::vector<std::string>& extensions) const;
  std::filesystem::path absolute(const std::filesystem::path& file) const;
  // Throws ResourceError unless `file`, with its links resolved, lies inside the asset root: the
  // one rule for every file read as an asset, as for scenes, prefabs, includes and a model's
  // buffers.
  void confine(const std::filesystem::path& file) const;
  void warnOnce(const std::string& message);

  bool decodeImages_ = true;
  std::filesystem::path root_;
  std::map<std::type_index, std::unique_ptr<StoreBase>> stores_;
  std::vector<std::string> warned_;
};

template <class T>
Resources::Store<T>& Resources::store() {
  auto& slot = stores_[std::type_index(typeid(T))];
  if (!slot) slot = std::make_unique<Store<T>>();
  return static_cast<Store<T>&>(*slot);
}

template <class T>
const Resources::Store<T>* Resources::findStore() const {
  auto it = stores_.find(std::type_index(typeid(T)));
  return it == stores_.end() ? nullptr : static_cast<const Store<T>*>(it->second.get());
}

template <class T>
void Resources::own(T& asset) {
  if constexpr (std::is_same_v<T, Material> || std::is_same_v<T, Mesh>) asset.owner_ = this;
}

template <class T>
T* Resources::pick(const std::vector<T*>& assets, const std::string& member) {
  if (member.empty()) return assets.empty() ? nullptr : assets.front();
  if constexpr (requires(const T& t) {
                  { t.name() } -> std::convertible_to<std::string_view>;
                }) {
    for (T* a : assets) {
      if (a->name() == member) return a;
    }
  }
  return nullptr;
}

template <class T>
void Resources::registerLoader(Loader<T> loader, std::vector<std::string> extensions) {
  registerMultiLoader<T>(
      [loader = std::move(loader)](const std::filesystem::path& file) {
        std::vector<std::unique_ptr<T>> out;
        if (auto one = loader(file)) out.push_back(std::move(one));
        return out;
      },
      std::move(extensions));
}

template <class T>
void Resources::registerMultiLoader(MultiLoader<T> loader, std::vector<std::string> extensions) {
  Store<T>& s = store<T>();
  s.loader = std::move(loader);
  s.extensions = std::move(extensions);
}

template <class T>
bool Resources::hasLoader() const {
  const Store<T>* s = findStore<T>();
  return s != nullptr && static_cast<bool>(s->loader);
}

template <class T>
T* Resources::add(std::string_view path, std::unique_ptr<T> asset) {
  T* raw = asset.get();
  own(*raw);
  const PathParts parts = split(path);
  Store<T>& s = store<T>();
  auto it = s.added.find(parts.base);
  if (it == s.added.end())
    it = s.added.emplace(parts.base, std::vector<std::unique_ptr<T>>{}).first;
  it->second.push_back(std::move(asset));
  return raw;
}

template <class T>
T* Resources::adopt(std::unique_ptr<T> asset) {
  T* raw = asset.get();
  own(*raw);
  store<T>().adopted.push_back(std::move(asset));
  return raw;
}

template <class T>
std::filesystem::path Resources::resolve(std::string_view path) const {
  const PathParts parts = split(path);
  const Store<T>* s = findStore<T>();
  if (!parts.valid || s == nullptr || !s->loader) return {};
  return resolveFile(parts.base, s->extensions);
}

template <class T>
std::vector<T*> Resources::assetsOfFile(const std::filesystem::path& file) {
  Store<T>& s = store<T>();
  const std::string key = absolute(file).string();
  auto it = s.files.find(key);
  if (it == s.files.end()) {
    if (!s.loader) return {};
    confine(key);
    // The loader may load other types (a material its texture), which is why the cache entry
    // is made only once it has returned.
    auto assets = s.loader(std::filesystem::path(key));
    for (auto& a : assets) own(*a);
    it = s.files.emplace(key, std::move(assets)).first;
  }
  std::vector<T*> out;
  out.reserve(it->second.size());
  for (auto& a : it->second) out.push_back(a.get());
  return out;
}

template <class T>
T* Resources::load(std::string_view path) {
  const PathParts parts = split(path);
  if (!parts.valid) {
    warnOnce("Resources: '" + std::string(path) + "' is not a path under the asset root");
    return nullptr;
  }
  Store<T>& s = store<T>();
  if (auto it = s.added.find(parts.base); it != s.added.end()) {
    std::vector<T*> assets;
    for (auto& a : it->second) assets.push_back(a.get());
    return pick(assets, parts.member);
  }
  if (!s.loader) {
    warnOnce(std::string("Resources: no loader for ") + typeid(T).name() + ", asked for '" +
             std::string(path) + "'");
    return nullptr;
  }
  const std::filesystem::path file = resolveFile(parts.base, s.extensions);
  if (file.empty()) return nullptr;
  return pick(assetsOfFile<T>(file), parts.member);
}

template <class T>
std::vector<T*> Resources::loadAll(std::string_view path) {
  const PathParts parts = split(path);
  if (!parts.valid) {
    warnOnce("Resources: '" + std::string(path) + "' is not a path under the asset root");
    return {};
  }
  if (!parts.member.empty()) {
    T* one = load<T>(path);
    return one != nullptr ? std::vector<T*>{one} : std::vector<T*>{};
  }
  Store<T>& s = store<T>();
  std::vector<T*> out;
  if (auto it = s.added.find(parts.base); it != s.added.end()) {
    for (auto& a : it->second) out.push_back(a.get());
    return out;
  }
  if (!s.loader) return out;
  const std::vector<std::string> extensions = s.extensions;
  if (std::filesystem::is_directory(root_ / parts.base)) {
    for (const auto& file : folderFiles(parts.base, extensions)) {
      for (T* a : assetsOfFile<T>(file)) out.push_back(a);
    }
    return out;
  }
  const std::filesystem::path file = resolveFile(parts.base, extensions);
  if (!file.empty()) out = assetsOfFile<T>(file);
  return out;
}

}  // namespace engine

#include "engine/resources/resource_field.hpp"
