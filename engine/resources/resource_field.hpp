#pragma once

#include <string>
#include <type_traits>

#include "engine/resources/resources.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

/// Marks a resource type that scene files may name by path in a `T*` field. Modules that add
/// a resource type specialise it next to the type (the sound module does for its clips).
template <class T>
struct IsResourceType : std::false_type {};
template <>
struct IsResourceType<Texture> : std::true_type {};
template <>
struct IsResourceType<Sprite> : std::true_type {};
template <>
struct IsResourceType<Material> : std::true_type {};
template <>
struct IsResourceType<Mesh> : std::true_type {};
template <>
struct IsResourceType<Skeleton> : std::true_type {};

/// A resource field is written as its path under the asset root, or null for none. A path that
/// names nothing is an error: a scene that asks for an asset expects it to be there.
template <class T>
struct FieldTraits<T*, std::enable_if_t<IsResourceType<T>::value>> {
  static void read(const nlohmann::json& j, T*& out, BindContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) ctx.fail("expected a resource path or null");
    Resources* resources = Resources::of(ctx.world);
    if (resources == nullptr)
      ctx.fail("no resources are installed in this world to load '" + j.get<std::string>() + "'");
    try {
      out = resources->load<T>(j.get<std::string>());
    } catch (const ResourceError& e) {
      ctx.fail(e.what());
    }
    if (out == nullptr) {
      ctx.fail("resource '" + j.get<std::string>() + "' does not exist under " +
               resources->assetRoot().generic_string());
    }
  }
};

}  // namespace engine
