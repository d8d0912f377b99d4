#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/enum_names.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

class ComponentRegistry;

/// A scene file problem: names the file, the object and the field (any may be empty).
class SceneError : public std::runtime_error {
 public:
  SceneError(std::string file, std::string object, std::string field, const std::string& message);
  const std::string& file() const { return file_; }
  const std::string& object() const { return object_; }
  const std::string& field() const { return field_; }

 private:
  std::string file_;
  std::string object_;
  std::string field_;
};

/// What a field binder may use while it reads one value of a scene file.
struct BindContext {
  World& world;
  const ComponentRegistry& registry;
  std::string file;
  std::string object;
  std::string field;
  /// Resolves an object reference string (see docs/scene-format.md); null when it dangles.
  std::function<GameObject*(const std::string&)> resolveObject;

  [[noreturn]] void fail(const std::string& message) const {
    throw SceneError(file, object, field, message);
  }
};

/// How a value of type F is read from JSON. Specialise for new field types (resources do).
template <class F, class Enable = void>
struct FieldTraits;

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> {
  static void read(const nlohmann::json& j, F& out, BindContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    if constexpr (std::is_integral_v<F>) {
      if (!j.is_number_integer()) ctx.fail("expected an integer");
      // A value that does not fit would wrap silently into a different number.
      const auto max = static_cast<std::uint64_t>(std::numeric_limits<F>::max());
      const auto min = static_cast<std::int64_t>(std::numeric_limits<F>::min());
      bool fits = false;
      if (j.is_number_unsigned()) {
        fits = j.get<std::uint64_t>() <= max;
      } else {
        const auto v = j.get<std::int64_t>();
        fits = v >= min && (v < 0 || static_cast<std::uint64_t>(v) <= max);
      }
      if (!fits) ctx.fail("integer " + j.dump() + " is out of range");
    }
    out = j.get<F>();
  }
};

template <>
struct FieldTraits<bool> {
  static void read(const nlohmann::json& j, bool& out, BindContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected true or false");
    out = j.get<bool>();
  }
};

template <>
struct FieldTraits<std::string> {
  static void read(const nlohmann::json& j, std::string& out, BindContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string");
    out = j.get<std::string>();
  }
};

namespace detail {
template <int N>
void readFloats(const nlohmann::json& j, float* out, BindContext& ctx) {
  if (!j.is_array() || j.size() != N)
    ctx.fail("expected an array of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
    out[i] = j[i].get<float>();
  }
}
}  // namespace detail

template <>
struct FieldTraits<glm::vec2> {
  static void read(const nlohmann::json& j, glm::vec2& out, BindContext& ctx) {
    detail::readFloats<2>(j, &out.x, ctx);
  }
};
template <>
struct FieldTraits<glm::vec3> {
  static void read(const nlohmann::json& j, glm::vec3& out, BindContext& ctx) {
    detail::readFloats<3>(j, &out.x, ctx);
  }
};
/// Colours are vec4 (r, g, b, a in 0..1); "#rrggbb" and "#rrggbbaa" strings are accepted too.
template <>
struct FieldTraits<glm::vec4> {
  static void read(const nlohmann::json& j, glm::vec4& out, BindContext& ctx);
};
/// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldTraits<glm::quat> {
  static void read(const nlohmann::json& j, glm::quat& out, BindContext& ctx);
};

/// Enums: an integer, or a name registered with ComponentRegistry::addEnum.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void read(const nlohmann::json& j, E& out, BindContext& ctx);
};

template <>
struct FieldTraits<GameObject*> {
  static void read(const nlohmann::json& j, GameObject*& out, BindContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) ctx.fail("expected an object reference string");
    out = ctx.resolveObject(j.get<std::string>());
    if (out == nullptr) ctx.fail("reference '" + j.get<std::string>() + "' names no object");
  }
};

template <>
struct FieldTraits<Transform*> {
  static void read(const nlohmann::json& j, Transform*& out, BindContext& ctx) {
    GameObject* o = nullptr;
    FieldTraits<GameObject*>::read(j, o, ctx);
    out = o != nullptr ? &o->transform() : nullptr;
  }
};

/// A reference to a component: the referenced object must carry one of type C.
template <class C>
struct FieldTraits<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void read(const nlohmann::json& j, C*& out, BindContext& ctx) {
    GameObject* o = nullptr;
    FieldTraits<GameObject*>::read(j, o, ctx);
    if (o == nullptr) {
      out = nullptr;
      return;
    }
    out = o->getComponent<C>();
    if (out == nullptr) {
      ctx.fail("object '" + o->name() + "' carries no component of the referenced type");
    }
  }
};

template <class V>
struct FieldTraits<std::vector<V>> {
  static void read(const nlohmann::json& j, std::vector<V>& out, BindContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array");
    out.clear();
    out.reserve(j.size());
    const std::string base = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field = base + "[" + std::to_string(i) + "]";
      V v{};
      FieldTraits<V>::read(j[i], v, ctx);
      out.push_back(std::move(v));
    }
    ctx.field = base;
  }
};

/// One registered component type: a factory and its public fields by name.
class ComponentType {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  using Binder = std::function<void(Component&, const nlohmann::json&, BindContext&)>;

  ComponentType(std::string name, Factory factory)
      : name_(std::move(name)), factory_(std::move(factory)) {}
  const std::string& name() const { return name_; }
  /// A new component of this type, its typeName() set.
  std::unique_ptr<Component> create() const;
  bool hasField(std::string_view field) const {
    return binders_.find(std::string(field)) != binders_.end();
  }
  /// Throws SceneError naming the field ("Type.field") when it is unknown or its value does not
  /// fit; the value is read in the context's file and object.
  void bind(Component& c, const std::string& field, const nlohmann::json& value,
            BindContext& ctx) const;
  /// Sorted.
  std::vector<std::string> fieldNames() const;

  void addBinder(std::string field, Binder binder) {
    binders_[std::move(field)] = std::move(binder);
  }

  /// Operations that widget events can call by name. `arg` is the constant written in the scene
  /// binding (null when none); `eventArg` is the value the event passes (a toggle's new state).
  using Method =
      std::function<void(Component&, const nlohmann::json& arg, const nlohmann::json& eventArg)>;
  /// What an operation expects, so that a binding that cannot work fails when the scene loads.
  struct MethodSignature {
    bool takesArgument = false;
    /// Whether a JSON value converts to the argument; null accepts anything.
    std::function<bool(const nlohmann::json&)> accepts;
  };
  /// Without a signature the binding's "arg" is not checked when the scene loads.
  void addMethod(std::string name, Method method) {
    signatures_.erase(name);
    methods_[std::move(name)] = std::move(method);
  }
  void addMethod(std::string name, Method method, MethodSignature signature) {
    methods_[name] = std::move(method);
    signatures_[std::move(name)] = std::move(signature);
  }
  const Method* findMethod(std::string_view name) const;
  const MethodSignature* findMethodSignature(std::string_view name) const;

 private:
  std::string name_;
  Factory factory_;
  std::map<std::string, Binder> binders_;
  std::map<std::string, Method, std::less<>> methods_;
  std::map<std::string, MethodSignature, std::less<>> signatures_;
};

/// Builder returned by ComponentRegistry::add<T>; chain .field calls.
template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& type) : type_(&type) {}
  /// Binds a public data member by name (also one of a base class of T).
  template <class F, class Owner>
  requires std::is_base_of_v<Owner, T> ComponentTypeBuilder& field(std::string name,
                                                                   F Owner::*member) {
    type_->addBinder(std::move(name),
                     [member](Component& c, const nlohmann::json& j, BindContext& ctx) {
                       FieldTraits<F>::read(j, static_cast<T&>(c).*member, ctx);
                     });
    return *this;
  }
  /// Binds through a setter taking the value type F.
  template <class F>
  ComponentTypeBuilder& property(std::string name, std::function<void(T&, F)> setter) {
    type_->addBinder(std::move(name),
                     [setter](Component& c, const nlohmann::json& j, BindContext& ctx) {
                       F v{};
                       FieldTraits<F>::read(j, v, ctx);
                       setter(static_cast<T&>(c), std::move(v));
                     });
    return *this;
  }

  /// Registers an operation without arguments, callable from widget events.
  ComponentTypeBuilder& method(std::string name, void (T::*fn)()) {
    type_->addMethod(
        std::move(name),
        [fn](Component& c, const nlohmann::json&, const nlohmann::json&) {
          (static_cast<T&>(c).*fn)();
        },
        ComponentType::MethodSignature{false, nullptr});
    return *this;
  }
  /// Registers an operation with one argument: the scene binding's constant when it has one,
  /// else the event's own value (a toggle's new state).
  template <class A, class Owner>
  requires std::is_base_of_v<Owner, T> ComponentTypeBuilder& method(std::string name,
                                                                    void (Owner::*fn)(A)) {
    using V = std::decay_t<A>;
    type_->addMethod(
        std::move(name),
        [fn](Component& c, const nlohmann::json& arg, const nlohmann::json& eventArg) {
          const nlohmann::json& j = arg.is_null() ? eventArg : arg;
          (static_cast<T&>(c).*fn)(j.get<V>());
        },
        ComponentType::MethodSignature{true, [](const nlohmann::json& j) {
                                         try {
                                           (void)j.get<V>();
                                           return true;
                                         } catch (const nlohmann::json::exception&) {
                                           return false;
                                         }
                                       }});
    return *this;
  }

 private:
  ComponentType* type_;
};

/// A component class that binds its own scene-file fields and operations, next to them:
///
///   template <class Type>
///   static void bind(Type& type) {
///     type.field("speed", &Spinner::speed).method("spin", &Spinner::spin);
///   }
///
/// `Type` is the ComponentTypeBuilder of the registered class (a derived class inherits its
/// base's bind, or calls it first from its own). See docs/layers.md.
template <class T>
concept BindsItself = requires(ComponentTypeBuilder<T>& type) {
  T::bind(type);
};

/// Type name → factory and field binding, so that scenes are data.
///
/// Each layer registers its components in a function of its own (registerPhysicsComponents,
/// registerMatchComponents, ...), one add<T>("Name") line each; the class's own bind gives the
/// fields. The game calls them once at start (registerGameComponents).
class ComponentRegistry {
 public:
  template <class T>
  ComponentTypeBuilder<T> add(std::string name) {
    auto type =
        std::make_unique<ComponentType>(name, [] { return std::unique_ptr<Component>(new T()); });
    ComponentType& ref = *type;
    types_[name] = std::move(type);
    typeNames_[std::type_index(typeid(T))] = name;
    ComponentTypeBuilder<T> builder(ref);
    if constexpr (BindsItself<T>) T::bind(builder);
    return builder;
  }
  const ComponentType* find(std::string_view name) const;
  /// The registered name of a component's dynamic type, or empty.
  std::string nameOf(const Component& c) const;

  template <class E>
  void addEnum(std::vector<std::pair<std::string, int>> names) {
    enums_[std::type_index(typeid(E))] = std::move(names);
  }
  /// An enum's names from the table beside it (engine/core/enum_names.hpp).
  template <class E, std::size_t N>
  void addEnum(const std::array<EnumName<E>, N>& table) {
    std::vector<std::pair<std::string, int>> names;
    for (const EnumName<E>& entry : table)
      names.emplace_back(entry.name, static_cast<int>(entry.value));
    addEnum<E>(std::move(names));
  }
  /// Looks an enum name up; false when the enum or the name is unknown.
  bool enumValue(std::type_index type, const std::string& name, int& out) const;

 private:
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
  std::map<std::type_index, std::string> typeNames_;
  std::map<std::type_index, std::vector<std::pair<std::string, int>>> enums_;
};

/// Widget events: an array of bindings {"target": object reference, "component": type name,
/// "method": registered operation, "arg": optional constant}. Resolved when the scene loads.
template <class... Args>
struct FieldTraits<Action<Args...>> {
  static void read(const nlohmann::json& j, Action<Args...>& out, BindContext& ctx);
};

/// Resolves one binding to a call; throws SceneError naming the field when it does not resolve.
/// The target component is found when the scene loads; a call made after that component or its
/// object has been destroyed does nothing but log. `eventPassesValue` says whether the event
/// hands a value over (a toggle's state); without one an operation that takes an argument needs
/// the binding's "arg".
std::function<void(const nlohmann::json& eventArg)> resolveActionBinding(
    const nlohmann::json& binding, BindContext& ctx, bool eventPassesValue = true);

template <class... Args>
void FieldTraits<Action<Args...>>::read(const nlohmann::json& j, Action<Args...>& out,
                                        BindContext& ctx) {
  if (!j.is_array()) ctx.fail("expected an array of event bindings");
  out.clear();
  const std::string base = ctx.field;
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.field = base + "[" + std::to_string(i) + "]";
    auto call = resolveActionBinding(j[i], ctx, sizeof...(Args) == 1);
    out.add([call](Args... args) {
      nlohmann::json eventArg;
      if constexpr (sizeof...(Args) == 1) eventArg = nlohmann::json(args...);
      call(eventArg);
    });
  }
  ctx.field = base;
}

template <class E>
void FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>>::read(const nlohmann::json& j, E& out,
                                                               BindContext& ctx) {
  if (j.is_number_integer()) {
    out = static_cast<E>(j.get<int>());
    return;
  }
  if (!j.is_string()) ctx.fail("expected an enum name or an integer");
  int v = 0;
  if (!ctx.registry.enumValue(std::type_index(typeid(E)), j.get<std::string>(), v)) {
    ctx.fail("'" + j.get<std::string>() + "' is not a value of this enum");
  }
  out = static_cast<E>(v);
}

}  // namespace engine
