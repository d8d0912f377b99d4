/*
 * Builds the objects of a scene file in a world, in three passes over one per-build state. The
 * first creates objects while reading the scene, its includes and its prefabs, and only notes
 * components and field values in plans. The second creates and attaches the planned components,
 * and the third binds their fields, so a reference may name an object or component written later
 * or in another file. Prefab instances patch the plans before any component exists. A standard
 * exception in a pass destroys the roots made so far and reaches the caller as SceneError.
 */
#include "engine/scene/scene_loader.hpp"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

#include "engine/scene/contained_path.hpp"
#include "engine/scene/object_path.hpp"
#include "engine/scene/scene_file.hpp"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// One field value as written, with the file it was written in and the object its relative
// references start from (null: the scene root).
struct FieldEntry {
  std::string name;
  // Points into a document that SceneBuild::documents_ owns, so an entry must not outlive its
  // build.
  const Json* value;
  GameObject* context;
  std::string file;
};

// A component still to be made. Instance overrides edit the fields here, and `instance` stays null
// until attachComponents fills it for bindFields.
struct ComponentPlan {
  const ComponentType* type;
  bool enabled = true;
  std::vector<FieldEntry> fields;
  Component* instance = nullptr;
};

// One created object with its components in the order they will be attached.
struct ObjectPlan {
  GameObject* object;
  std::vector<ComponentPlan> components;
};

// Names an array element for error messages: base "Car/", key "children" and index 2 give
// "Car/children[2]".
std::string indexed(const std::string& base, const char* key, size_t i) {
  return base + key + "[" + std::to_string(i) + "]";
}

// Objects may nest this deep, counting prefab roots; deeper hierarchies are refused before they
// exhaust the stack of the code that builds or walks them.
constexpr int kMaxObjectNesting = 100;

// Reads the current names up to the root, as in "Pitch/Goal/Net", so a label taken after an
// override renamed an ancestor shows the new name.
std::string labelOf(const GameObject& o) {
  std::string out = o.name();
  for (const GameObject* p = o.parent(); p != nullptr; p = p->parent()) out = p->name() + "/" + out;
  return out;
}

// Where a new object goes: under `object` (null: a scene root), whose label is `label`, at
// `depth` ancestors.
struct Parent {
  GameObject* object = nullptr;
  // Borrowed, so the string must outlive the building of the children.
  const std::string* label = nullptr;
  int depth = 0;

  // Includes the slash and is empty for a scene root, so callers append a name without testing for
  // a parent.
  std::string prefix() const { return label != nullptr ? *label + "/" : std::string(); }
};

// The state of one build: the documents read, the objects made and what is left to bind.
class SceneBuild {
 public:
  SceneBuild(World& world, const ComponentRegistry& registry, const fs::path& prefabDir,
             bool replacing)
      : world_(world), registry_(registry), prefabDir_(prefabDir), replacing_(replacing) {}

  // The order of the passes matters: a reference field fails at once when its target object or
  // component is not there yet.
  std::vector<GameObject*> run(const fs::path& file) {
    try {
      const std::string name = file.string();
      // The scene itself goes on the stack first, so an include that leads back to it is refused
      // as a cycle.
      includeStack_.push_back(fs::weakly_canonical(file));
      buildScene(document(file), name);
      attachComponents();
      bindFields();
    } catch (const SceneError&) {
      undo();
      throw;
    } catch (const std::exception& e) {
      // A SceneError keeps its own file, object and field, while other exceptions, such as a
      // filesystem error, are reported against the scene file alone.
      undo();
      throw SceneError(file.string(), "", "", e.what());
    }
    return roots_;
  }

 private:
  [[noreturn]] static void fail(const std::string& file, const std::string& object,
                                const std::string& field, const std::string& message) {
    throw SceneError(file, object, field, message);
  }

  // Refuses the first key outside the list, so a misspelt "postion" is reported with the accepted
  // keys instead of being skipped. Callers check first that the node is an object.
  static void checkKeys(const Json& node, std::initializer_list<const char*> allowed,
                        const std::string& file, const std::string& object) {
    for (const auto& [key, value] : node.items()) {
      const bool known = std::any_of(allowed.begin(), allowed.end(),
                                     [&key = key](const char* a) { return key == a; });
      if (known) continue;
      std::string list;
      for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
      fail(file, object, key, "unknown key (expected one of: " + list + ")");
    }
  }

  // Null means the key is absent; a key written as JSON null gives a pointer to that null, which
  // then fails the callers' type checks.
  static const Json* member(const Json& node, const char* key) {
    const auto it = node.find(key);
    return it != node.end() ? &*it : nullptr;
  }

  // For required keys: an absent one and one of another type give the same error.
  static std::string stringMember(const Json& node, const char* key, const std::string& file,
                                  const std::string& object) {
    const Json* v = member(node, key);
    if (v == nullptr || !v->is_string()) fail(file, object, key, "expected a string");
    return v->get<std::string>();
  }

  // Reads a file once per build, under its canonical path, so two spellings of one path share a
  // document. The JSON sits behind a unique_ptr and is not dropped during the build, so references
  // into it stay valid while nested includes and prefabs add more documents.
  const Json& document(const fs::path& file) {
    const std::string key = fs::weakly_canonical(file).string();
    auto it = documents_.find(key);
    if (it == documents_.end()) {
      it = documents_.emplace(key, std::make_unique<Json>(readSceneFile(file))).first;
    }
    return *it->second;
  }

  // Runs for the scene and again for each included file, whose entries become scene roots too, at
  // the place of the include entry.
  void buildScene(const Json& doc, const std::string& file) {
    if (!doc.is_object()) fail(file, "", "", "expected a scene: {\"objects\": [...]}");
    checkKeys(doc, {"objects"}, file, "");
    const Json* objects = member(doc, "objects");
    if (objects == nullptr || !objects->is_array()) fail(file, "", "objects", "expected an array");
    for (size_t i = 0; i < objects->size(); ++i) {
      const Json& entry = (*objects)[i];
      const std::string where = indexed("", "objects", i);
      // Includes are recognised only in a file's top-level list; among children the key "include"
      // fails as unknown.
      if (entry.is_object() && entry.contains("include")) {
        include(entry, file, where);
      } else {
        buildObject(entry, Parent{}, nullptr, false, file, where, nullptr);
      }
    }
  }

  // The path starts at the folder of the including file, not of the top scene: "parts/a.json"
  // written in levels/one.json means levels/parts/a.json.
  void include(const Json& entry, const std::string& file, const std::string& where) {
    checkKeys(entry, {"include"}, file, where);
    const std::string relative = stringMember(entry, "include", file, where);
    const fs::path path = fs::path(file).parent_path() / relative;
    if (!isInsideFolder(path, assetRoot())) {
      fail(file, where, "include", "'" + relative + "' lies outside the asset folder");
    }
    const fs::path canonical = fs::weakly_canonical(path);
    // The stack holds only files still being read, so including one file twice side by side is
    // accepted and builds its objects twice, while a loop is refused.
    if (std::find(includeStack_.begin(), includeStack_.end(), canonical) != includeStack_.end()) {
      fail(file, where, "include", "'" + relative + "' includes itself");
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      fail(file, where, "include", "included file '" + path.string() + "' not found");
    }
    includeStack_.push_back(canonical);
    buildScene(document(path), path.string());
    includeStack_.pop_back();
  }

  // `context` is where relative references written in `file` start; `ownContext` makes the new
  // object that start (a prefab's root). `nameOverride` names a prefab root after its instance.
  GameObject& buildObject(const Json& node, const Parent& parent, GameObject* context,
                          bool ownContext, const std::string& file, const std::string& where,
                          const std::string* nameOverride) {
    if (!node.is_object()) fail(file, where, "", "expected an object");
    // Scene roots have depth 0, so depth 99 is the last accepted, which makes 100 levels. An
    // instance hands its parent on unchanged, so a prefab root takes one level, not two.
    if (parent.depth >= kMaxObjectNesting) {
      fail(file, where, "children",
           "objects nest deeper than " + std::to_string(kMaxObjectNesting) + " levels");
    }
    if (node.contains("prefab")) {
      return buildInstance(node, parent, context, ownContext, file, where, nameOverride);
    }
    // Until the object exists it is named by where it stands, or by its name when that reads.
    const Json* written = member(node, "name");
    std::string early = where;
    if (nameOverride != nullptr || (written != nullptr && written->is_string())) {
      early =
          parent.prefix() + (nameOverride != nullptr ? *nameOverride : written->get<std::string>());
    }
    checkKeys(node, {"name", "tag", "active", "transform", "components", "children"}, file, early);
    // Read even when an override replaces it, so a prefab root written as a plain object must have
    // a name of its own.
    std::string name = stringMember(node, "name", file, early);
    if (nameOverride != nullptr) name = *nameOverride;

    GameObject& o = world_.createObject(name, parent.object);
    // Noted before the push, so the index equals the position the new plan takes.
    planIndex_[&o] = plans_.size();
    plans_.push_back(ObjectPlan{&o, {}});
    // Only roots are recorded: they are what run returns and what undo destroys.
    if (parent.object == nullptr) roots_.push_back(&o);
    // From here on, relative references in a prefab file start at its root, not at the object that
    // holds the instance.
    if (ownContext) context = &o;

    // Named once from its parent's name, not by walking up: deep hierarchies stay linear.
    const std::string label = parent.prefix() + name;
    applyProperties(o, node, file, label);
    if (const Json* comps = member(node, "components")) {
      addComponents(o, *comps, context, file, label);
    }
    if (const Json* kids = member(node, "children")) {
      addChildren(o, *kids, context, file, label, parent.depth + 1);
    }
    return o;
  }

  GameObject& buildInstance(const Json& node, const Parent& parent, GameObject* context,
                            bool ownContext, const std::string& file, const std::string& where,
                            const std::string* nameOverride) {
    checkKeys(node,
              {"prefab", "name", "tag", "active", "transform", "fields", "components", "children",
               "overrides"},
              file, where);
    const std::string prefab = stringMember(node, "prefab", file, where);
    std::optional<std::string> name;
    if (const Json* n = member(node, "name")) {
      if (!n->is_string()) fail(file, where, "name", "expected a string");
      name = n->get<std::string>();
    }
    // An outer instance's name wins when this node is itself the root of a prefab.
    if (nameOverride != nullptr) name = *nameOverride;

    fs::path path = prefabDir_ / prefab;
    // Appends rather than replaces: "car" becomes "car.json" and "car.v2" becomes "car.v2.json".
    if (path.extension() != ".json") path += ".json";
    if (!isInsideFolder(path, assetRoot())) {
      fail(file, name.value_or(where), "prefab",
           "prefab '" + prefab + "' lies outside the asset folder");
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      fail(file, name.value_or(where), "prefab",
           "prefab '" + prefab + "' not found (no file " + path.string() + ")");
    }
    const fs::path canonical = fs::weakly_canonical(path);
    if (std::find(prefabStack_.begin(), prefabStack_.end(), canonical) != prefabStack_.end()) {
      fail(file, name.value_or(where), "prefab", "prefab '" + prefab + "' contains itself");
    }
    prefabStack_.push_back(canonical);
    // Builds the prefab in full, nested prefabs included, before the instance changes anything, so
    // the outermost instance has the last word. The null context is replaced by the prefab's root,
    // since `ownContext` is true.
    GameObject& root = buildObject(document(path), parent, nullptr, true, path.string(), prefab,
                                   name ? &*name : nullptr);
    // Popped before the instance's own children are added, so an instance of "car" in a scene may
    // be given another "car" as a child.
    prefabStack_.pop_back();

    // What the instance writes is read in its own file; a prefab built on another prefab
    // writes relative to its own root.
    GameObject* patchContext = ownContext ? &root : context;
    // Uses the root's actual name, since an instance without a name keeps the prefab's.
    const std::string label = parent.prefix() + root.name();
    applyProperties(root, node, file, label);
    // Runs before the instance's own components are planned, so "fields" reaches only components
    // that came from the prefab.
    applyFieldOverrides(root, node, patchContext, file, label);
    if (const Json* comps = member(node, "components")) {
      addComponents(root, *comps, patchContext, file, label);
    }
    if (const Json* kids = member(node, "children")) {
      addChildren(root, *kids, patchContext, file, label, parent.depth + 1);
    }
    // Applied after the instance's children are added, so a path may name one of them too. Patches
    // run in written order: once "Body" is renamed to "Hull", a later path must say "Hull/Lid".
    if (const Json* overrides = member(node, "overrides")) {
      if (!overrides->is_object()) fail(file, label, "overrides", "expected an object of paths");
      for (const auto& [path, patch] : overrides->items()) {
        const std::string field = "overrides." + path;
        // No roots are passed and a leading "/" is refused, so the search can only start at the
        // instance root.
        GameObject* target =
            path.empty() || path.front() == '/' ? nullptr : findObjectByPath(path, {}, &root);
        // A path such as "../Other" can climb out of the instance, hence the ancestry test; "."
        // names the instance root, which is accepted separately.
        if (target == nullptr ||
            (target != &root && !target->transform().isChildOf(root.transform()))) {
          fail(file, label, field, "'" + path + "' names no object inside the instance");
        }
        if (!patch.is_object()) fail(file, label, field, "expected an object");
        // Taken before the rename below, so errors in this patch use the name the object had until
        // then.
        const std::string targetLabel = labelOf(*target);
        checkKeys(patch, {"name", "tag", "active", "transform", "fields", "components", "children"},
                  file, targetLabel);
        if (const Json* n = member(patch, "name")) {
          if (!n->is_string()) fail(file, targetLabel, "name", "expected a string");
          target->setName(n->get<std::string>());
        }
        applyProperties(*target, patch, file, targetLabel);
        applyFieldOverrides(*target, patch, patchContext, file, targetLabel);
        if (const Json* comps = member(patch, "components")) {
          addComponents(*target, *comps, patchContext, file, targetLabel);
        }
        if (const Json* kids = member(patch, "children")) {
          // The target may sit at some depth inside the instance, so its ancestors are counted
          // afresh to keep the nesting limit exact.
          addChildren(*target, *kids, patchContext, file, targetLabel, depthOf(*target) + 1);
        }
      }
    }
    return root;
  }

  // Tag, active flag and transform; a transform sets only the parts it names.
  void applyProperties(GameObject& o, const Json& node, const std::string& file,
                       const std::string& label) {
    if (const Json* tag = member(node, "tag")) {
      if (!tag->is_string()) fail(file, label, "tag", "expected a string");
      o.setTag(tag->get<std::string>());
    }
    if (const Json* active = member(node, "active")) {
      if (!active->is_boolean()) fail(file, label, "active", "expected true or false");
      o.setActive(active->get<bool>());
    }
    if (const Json* t = member(node, "transform")) {
      if (!t->is_object()) fail(file, label, "transform", "expected an object");
      checkKeys(*t, {"position", "rotation", "scale"}, file, label);
      // Gives nullopt for an absent key, so that part of the transform keeps its value; a present
      // key must hold exactly three numbers.
      const auto vec3 = [&](const char* key, const char* what) -> std::optional<glm::vec3> {
        const Json* v = member(*t, key);
        if (v == nullptr) return std::nullopt;
        const std::string field = std::string("transform.") + key;
        if (!v->is_array() || v->size() != 3)
          fail(file, label, field, std::string("expected ") + what);
        glm::vec3 out;
        for (size_t i = 0; i < 3; ++i) {
          if (!(*v)[i].is_number()) fail(file, label, field, std::string("expected ") + what);
          out[static_cast<glm::length_t>(i)] = (*v)[i].get<float>();
        }
        return out;
      };
      if (auto p = vec3("position", "an array of 3 numbers")) o.transform().setLocalPosition(*p);
      if (auto r = vec3("rotation", "Euler angles in degrees [x, y, z]")) {
        o.transform().setLocalEulerAngles(*r);
      }
      if (auto s = vec3("scale", "an array of 3 numbers")) o.transform().setLocalScale(*s);
    }
  }

  void addComponents(GameObject& o, const Json& comps, GameObject* context, const std::string& file,
                     const std::string& label) {
    if (!comps.is_array()) fail(file, label, "components", "expected an array");
    // This reference holds only while plans_ does not grow; the loop below plans components and
    // creates no object.
    ObjectPlan& plan = plans_[planIndex_.at(&o)];
    for (size_t i = 0; i < comps.size(); ++i) {
      const Json& c = comps[i];
      const std::string where = indexed("", "components", i);
      if (!c.is_object()) fail(file, label, where, "expected a component {\"type\", \"fields\"}");
      checkKeys(c, {"type", "enabled", "fields"}, file, label);
      const Json* typeName = member(c, "type");
      if (typeName == nullptr || !typeName->is_string()) {
        fail(file, label, where + ".type", "expected a component type name");
      }
      const ComponentType* type = registry_.find(typeName->get<std::string>());
      if (type == nullptr) {
        fail(file, label, where + ".type",
             "unknown component type '" + typeName->get<std::string>() + "'");
      }
      // Each entry adds a component, even when the object already has one of that type; changing
      // an existing one is the work of "fields".
      ComponentPlan cp{type, true, {}, nullptr};
      if (const Json* enabled = member(c, "enabled")) {
        if (!enabled->is_boolean()) fail(file, label, where + ".enabled", "expected true or false");
        cp.enabled = enabled->get<bool>();
      }
      if (const Json* fields = member(c, "fields")) {
        if (!fields->is_object()) fail(file, label, where + ".fields", "expected an object");
        for (const auto& [name, value] : fields->items()) {
          // The field name is not checked against the type here; an unknown name or an unfitting
          // value fails in bindFields.
          cp.fields.push_back(FieldEntry{name, &value, context, file});
        }
      }
      plan.components.push_back(std::move(cp));
    }
  }

  // `depth` is the number of ancestors the children will have.
  void addChildren(GameObject& o, const Json& kids, GameObject* context, const std::string& file,
                   const std::string& label, int depth) {
    if (!kids.is_array()) fail(file, label, "children", "expected an array");
    const Parent parent{&o, &label, depth};
    for (size_t i = 0; i < kids.size(); ++i) {
      // The index names a child in errors only until its own name has been read.
      buildObject(kids[i], parent, context, false, file, indexed(label + "/", "children", i),
                  nullptr);
    }
  }

  // The folder that holds the prefab folder: includes and prefabs stay inside it.
  fs::path assetRoot() const { return prefabDir_.parent_path(); }

  // Gives 0 for a scene root and 2 for the last object of "Pitch/Goal/Net", the same scale as
  // Parent::depth.
  static int depthOf(const GameObject& o) {
    int depth = 0;
    for (const GameObject* p = o.parent(); p != nullptr; p = p->parent()) ++depth;
    return depth;
  }

  // "fields": {"Type": {"field": value}} replaces values on the first component of that type.
  void applyFieldOverrides(GameObject& o, const Json& node, GameObject* context,
                           const std::string& file, const std::string& label) {
    const Json* fields = member(node, "fields");
    if (fields == nullptr) return;
    if (!fields->is_object()) fail(file, label, "fields", "expected an object of component types");
    ObjectPlan& plan = plans_[planIndex_.at(&o)];
    for (const auto& [typeName, values] : fields->items()) {
      const std::string where = "fields." + typeName;
      auto cp = std::find_if(
          plan.components.begin(), plan.components.end(),
          [&typeName = typeName](const ComponentPlan& p) { return p.type->name() == typeName; });
      if (cp == plan.components.end()) {
        fail(file, label, where, "the object carries no component '" + typeName + "'");
      }
      if (!values.is_object()) fail(file, label, where, "expected an object of fields");
      for (const auto& [name, value] : values.items()) {
        // Carries the file and context of the override, so a relative reference in the new value
        // starts where the overriding text's references start, not where the replaced one did.
        FieldEntry entry{name, &value, context, file};
        auto existing =
            std::find_if(cp->fields.begin(), cp->fields.end(),
                         [&name = name](const FieldEntry& f) { return f.name == name; });
        // Replaces the whole entry in place, so an overridden array is not merged and the field
        // keeps its turn in the binding order: a speed of 5 overridden with 8 is bound once, as 8.
        if (existing != cp->fields.end()) {
          *existing = std::move(entry);
        } else {
          cp->fields.push_back(std::move(entry));
        }
      }
    }
  }

  void attachComponents() {
    for (ObjectPlan& plan : plans_) {
      for (ComponentPlan& cp : plan.components) {
        std::unique_ptr<Component> c = cp.type->create();
        // Switched off before attaching, so the object never receives it enabled.
        if (!cp.enabled) c->setEnabled(false);
        cp.instance = &plan.object->attach(std::move(c));
      }
    }
  }

  std::vector<GameObject*> lookupRoots() const {
    // The scene's own objects come first, so that a survivor does not shadow a scene object of
    // the same name.
    std::vector<GameObject*> out = roots_;
    for (GameObject* o : world_.objects(true)) {
      // Objects of this build are skipped because its roots are already in the list.
      if (o->parent() != nullptr || planIndex_.count(o) != 0) continue;
      // While a scene is being replaced only persistent objects qualify, so no reference binds to
      // an object of the outgoing scene.
      if (replacing_ && !world_.persistent(*o)) continue;
      out.push_back(o);
    }
    return out;
  }

  void bindFields() {
    const std::vector<GameObject*> roots = lookupRoots();
    for (ObjectPlan& plan : plans_) {
      // Taken after all overrides have run, so errors show the final names.
      const std::string label = labelOf(*plan.object);
      for (ComponentPlan& cp : plan.components) {
        for (const FieldEntry& f : cp.fields) {
          GameObject* context = f.context;
          // Each field gets a context of its own, because entries on one component can come from
          // different files and a binder may change `field` as it reads. The resolver refers to
          // the local list of roots, so it must not be kept after this function returns.
          BindContext ctx{
              world_, registry_, f.file, label, "", [&roots, context](const std::string& path) {
                return findObjectByPath(path, roots, context);
              }};
          // Converts from ordered_json to the json type that binders take; the copy lives only for
          // this one bind call.
          const nlohmann::json value(*f.value);
          cp.type->bind(*cp.instance, f.name, value, ctx);
        }
      }
    }
  }

  // Clears the plans as well, since they point at objects just handed to destroy.
  void undo() {
    for (GameObject* root : roots_) world_.destroy(*root);
    roots_.clear();
    plans_.clear();
    planIndex_.clear();
  }

  World& world_;
  const ComponentRegistry& registry_;
  fs::path prefabDir_;
  bool replacing_;
  // Owns the JSON behind every FieldEntry, so it has to last until bindFields has run.
  std::map<std::string, std::unique_ptr<Json>> documents_;
  std::vector<fs::path> includeStack_;
  std::vector<fs::path> prefabStack_;
  // In creation order, a parent before its children; attaching and binding follow it.
  std::vector<ObjectPlan> plans_;
  // Holds indexes, not pointers, because plans_ may move its elements when it grows.
  std::map<const GameObject*, size_t> planIndex_;
  std::vector<GameObject*> roots_;
};

}  // namespace

SceneLoader::SceneLoader(World& world, const ComponentRegistry& registry,
                         std::filesystem::path prefabDir)
    : world_(world), registry_(registry), prefabDir_(std::move(prefabDir)) {}

std::vector<GameObject*> SceneLoader::load(const std::filesystem::path& file) {
  world_.beginBatch();
  std::vector<GameObject*> roots;
  try {
    // Passing false lets references also reach roots that were in the world before this load.
    roots = build(file, false);
  } catch (...) {
    // The batch must be closed on failure too, or the world would stay inside it after the
    // exception leaves.
    world_.endBatch();
    throw;
  }
  // Opened before the batch ends and closed after it, so whatever endBatch sets off falls within
  // this scene load.
  world_.beginSceneLoad();
  world_.endBatch();
  // A non-empty string is the fault. The build had succeeded by then, so its own undo no longer
  // applies and the roots are destroyed here.
  if (const std::string fault = world_.endSceneLoad(); !fault.empty()) {
    for (GameObject* root : roots) world_.destroy(*root);
    throw SceneError(file.string(), "", "", fault);
  }
  return roots;
}

// Opens no batch and makes no scene-load check; both are left to the caller, as in load. Each call
// starts with an empty document cache, so files are read anew.
std::vector<GameObject*> SceneLoader::build(const std::filesystem::path& file,
                                            bool replacingScene) {
  SceneBuild build(world_, registry_, prefabDir_, replacingScene);
  return build.run(file);
}

}  // namespace engine
