/*
 * Turns the names and JSON values of scene data into components, field values and event calls. A
 * ComponentType builds a component with its factory and sets fields through a table of binders,
 * while the registry looks up types, type names and enum values. resolveActionBinding goes through
 * the registry to a method and returns a function that calls it later. During binding, BindContext
 * carries the current field for error messages, and SceneError puts file, object and field into
 * its text.
 */
#include "engine/scene/component_registry.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/transform.hpp"

namespace engine {

namespace {

// Leaves out empty parts along with their separators: file a.json, object Door and field x put
// "a.json: object 'Door', field 'x': " before the message, and with all three empty the message
// stands alone.
std::string composeMessage(const std::string& file, const std::string& object,
                           const std::string& field, const std::string& message) {
  std::string where;
  if (!object.empty()) where += "object '" + object + "'";
  if (!field.empty()) {
    if (!where.empty()) where += ", ";
    where += "field '" + field + "'";
  }
  std::string out = file;
  if (!where.empty()) out += out.empty() ? where : ": " + where;
  if (!out.empty()) out += ": ";
  return out + message;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes to out only when the whole string is valid. For "#ff8000" the pairs give 255, 128 and 0,
// so the channels are 1, about 0.502 and 0, and alpha keeps its default of 1. The two permitted
// lengths also guarantee that each digit read at i has a partner at i + 1.
bool parseHexColour(const std::string& s, glm::vec4& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (size_t i = 1, ch = 0; i < s.size(); i += 2, ++ch) {
    const int hi = hexDigit(s[i]);
    const int lo = hexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[ch] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = glm::vec4(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out.empty() ? "none" : out;
}

// Finds the object again by its id, so a call never reaches a component that was freed.
Component* liveComponent(World& world, unsigned long objectId, const Component* component) {
  for (GameObject* o : world.objects(true)) {
    if (o->id() != objectId) continue;
    for (Component* c : o->getComponents<Component>()) {
      // The given pointer may be stale, so it is only compared and not dereferenced; the pointer
      // returned comes from the object's current components.
      if (c == component) return c;
    }
    return nullptr;
  }
  return nullptr;
}

}  // namespace

// The base class is initialised before the members, so the message is composed while the three
// strings are still intact; only then are they moved.
SceneError::SceneError(std::string file, std::string object, std::string field,
                       const std::string& message)
    : std::runtime_error(composeMessage(file, object, field, message)),
      file_(std::move(file)),
      object_(std::move(object)),
      field_(std::move(field)) {}

std::unique_ptr<Component> ComponentType::create() const {
  std::unique_ptr<Component> c = factory_();
  if (c == nullptr) throw SceneError("", "", "", "component type '" + name_ + "' built nothing");
  // resolveActionBinding compares this name when it looks for a target's component, and nameOf
  // falls back on it.
  c->typeName_ = name_;
  return c;
}

void ComponentType::bind(Component& c, const std::string& field, const nlohmann::json& value,
                         BindContext& ctx) const {
  const std::string saved = ctx.field;
  ctx.field = name_ + "." + field;
  const auto it = binders_.find(field);
  if (it == binders_.end()) {
    ctx.fail("unknown field of component '" + name_ + "' (its fields: " + joinNames(fieldNames()) +
             ")");
  }
  try {
    it->second(c, value, ctx);
  } catch (const SceneError&) {
    // SceneError is itself a std::exception, so this handler has to come first; otherwise the
    // general one would wrap a finished message, place and all, in a second one.
    throw;
  } catch (const std::exception& e) {
    // A setter or a value conversion that throws still gets a message that names the place.
    ctx.fail(e.what());
  }
  ctx.field = saved;
}

std::vector<std::string> ComponentType::fieldNames() const {
  std::vector<std::string> out;
  out.reserve(binders_.size());
  for (const auto& [name, binder] : binders_) out.push_back(name);
  return out;
}

const ComponentType::Method* ComponentType::findMethod(std::string_view name) const {
  const auto it = methods_.find(name);
  return it != methods_.end() ? &it->second : nullptr;
}

// Null means that no signature is recorded under the name, in which case resolveActionBinding
// skips its argument checks.
const ComponentType::MethodSignature* ComponentType::findMethodSignature(
    std::string_view name) const {
  const auto it = signatures_.find(name);
  return it != signatures_.end() ? &it->second : nullptr;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  const auto it = types_.find(name);
  return it != types_.end() ? it->second.get() : nullptr;
}

std::string ComponentRegistry::nameOf(const Component& c) const {
  const auto it = typeNames_.find(std::type_index(typeid(c)));
  if (it != typeNames_.end()) return it->second;
  return c.typeName();
}

// Returns false both for an enum type that is not registered and for an unknown name, leaving out
// untouched. If a name is listed twice, the first entry wins.
bool ComponentRegistry::enumValue(std::type_index type, const std::string& name, int& out) const {
  const auto it = enums_.find(type);
  if (it == enums_.end()) return false;
  for (const auto& [n, v] : it->second) {
    if (n == name) {
      out = v;
      return true;
    }
  }
  return false;
}

void FieldTraits<glm::vec4>::read(const nlohmann::json& j, glm::vec4& out, BindContext& ctx) {
  const char* expected = "expected an array of 4 numbers or a colour \"#rrggbb\" or \"#rrggbbaa\"";
  if (j.is_string()) {
    if (!parseHexColour(j.get<std::string>(), out)) ctx.fail(expected);
    return;
  }
  // Array numbers are stored as given, without scaling or clamping, whereas the hex form always
  // yields channels from 0 to 1.
  if (!j.is_array() || j.size() != 4) ctx.fail(expected);
  for (size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number()) ctx.fail(expected);
    out[static_cast<glm::length_t>(i)] = j[i].get<float>();
  }
}

void FieldTraits<glm::quat>::read(const nlohmann::json& j, glm::quat& out, BindContext& ctx) {
  const char* expected = "expected Euler angles in degrees [x, y, z]";
  if (!j.is_array() || j.size() != 3) ctx.fail(expected);
  glm::vec3 degrees;
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) ctx.fail(expected);
    degrees[static_cast<glm::length_t>(i)] = j[i].get<float>();
  }
  out = quatFromEuler(degrees);
}

// Looks up the target, component and method once, at binding time, so that mistakes in the data
// are reported with their place and not when the event fires. The returned function holds what it
// needs by value, apart from the world and the component, which it keeps as plain pointers; the
// world must therefore outlive it.
std::function<void(const nlohmann::json& eventArg)> resolveActionBinding(
    const nlohmann::json& binding, BindContext& ctx, bool eventPassesValue) {
  if (!binding.is_object()) {
    ctx.fail("expected an event binding {\"target\", \"component\", \"method\", \"arg\"}");
  }
  for (const auto& [key, value] : binding.items()) {
    if (key != "target" && key != "component" && key != "method" && key != "arg") {
      ctx.fail("unknown key '" + key + "' in an event binding");
    }
  }
  const auto text = [&](const char* key) {
    const auto it = binding.find(key);
    if (it == binding.end() || !it->is_string()) {
      ctx.fail(std::string("an event binding needs \"") + key + "\" as a string");
    }
    return it->get<std::string>();
  };
  const std::string target = text("target");
  const std::string typeName = text("component");
  const std::string methodName = text("method");
  // A missing "arg" and an explicit null both end up as null, and the checks below treat both as
  // no argument.
  const nlohmann::json arg = binding.contains("arg") ? binding["arg"] : nlohmann::json();

  GameObject* object = ctx.resolveObject(target);
  if (object == nullptr) ctx.fail("event target '" + target + "' names no object");
  const ComponentType* type = ctx.registry.find(typeName);
  if (type == nullptr) ctx.fail("unknown component type '" + typeName + "' in an event binding");
  Component* component = nullptr;
  for (Component* c : object->getComponents<Component>()) {
    // The name must match exactly, and if the object carries several components of the type, the
    // first one is bound.
    if (c->typeName() == typeName) {
      component = c;
      break;
    }
  }
  if (component == nullptr) {
    ctx.fail("event target '" + target + "' carries no component '" + typeName + "'");
  }
  const ComponentType::Method* method = type->findMethod(methodName);
  if (method == nullptr) {
    ctx.fail("component '" + typeName + "' has no operation '" + methodName + "'");
  }
  const ComponentType::MethodSignature* signature = type->findMethodSignature(methodName);
  if (signature != nullptr) {
    if (!signature->takesArgument && !arg.is_null()) {
      ctx.fail("operation '" + typeName + "." + methodName + "' takes no \"arg\"");
    }
    // A missing "arg" is accepted when the event passes a value of its own, because the method
    // receives both arg and eventArg.
    if (signature->takesArgument && arg.is_null() && !eventPassesValue) {
      ctx.fail("operation '" + typeName + "." + methodName + "' needs an \"arg\"");
    }
    // accepts may be unset, so it is tested before it is called; without it any non-null "arg"
    // goes through here and a mismatch can show up only when the call runs.
    if (signature->takesArgument && !arg.is_null() && signature->accepts &&
        !signature->accepts(arg)) {
      ctx.fail("\"arg\" " + arg.dump() + " does not fit operation '" + typeName + "." + methodName +
               "'");
    }
  }

  World* world = &ctx.world;
  const unsigned long objectId = object->id();
  const std::string label = target + " " + typeName + "." + methodName;
  // The object is remembered by id, so the call can look it up again after it may have been
  // destroyed. The method is copied into the closure, which therefore does not depend on the
  // type's method table.
  return [world, objectId, component, call = *method, arg, label](const nlohmann::json& eventArg) {
    Component* live = liveComponent(*world, objectId, component);
    if (live == nullptr) {
      spdlog::warn("Event call {} skipped: the component is gone", label);
      return;
    }
    try {
      call(*live, arg, eventArg);
    } catch (const nlohmann::json::exception& e) {
      // The event's own value is unknown until it fires, so a JSON type mismatch can still occur
      // here. It is logged and the caller carries on; other kinds of exception pass through to
      // whoever raised the event.
      spdlog::error("Event call {} failed: {}", label, e.what());
    }
  };
}

}  // namespace engine
