/*
 * Builds entities, components or a config asset from one parsed JSON document, and collects error
 * lines as it goes rather than stopping at the first. Work runs in two stages: ReadScene,
 * ReadTemplate or ReadConfig creates the objects and queues their field objects in pending_, then
 * Finish reads those fields, resolves the entity references put off in deferred_, and runs the
 * rules of the types. The queue keeps pointers into the document, so the JSON passed in has to
 * outlive Finish. Placed templates and referenced assets come from the AssetDatabase, whose error
 * lines for them are merged with the ones raised here. errorPaths_ ties the stages together: a
 * path recorded there holds back later checks on the same field.
 */
#include "platform/data/AssetLoader.h"

#include <algorithm>
#include <charconv>

#include "platform/core/ConfigAsset.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/JsonFile.h"

namespace mf {

using nlohmann::json;
using detail::JsonTypeName;

namespace {

std::string Step(const std::string& path, std::string_view key) { return JsonFile::Step(path, key); }
std::string Step(const std::string& path, size_t index) { return JsonFile::Step(path, index); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// These lists serve the error texts alone. The keys accepted are compared one by one in
// ReadEntity, ReadPlacement and ReadEntityChanges, so a new key has to be added in both places.
constexpr const char* kEntityKeys = "name, tag, layer, active, transform, components, children";
constexpr const char* kPlacementKeys = "template, name, tag, layer, active, transform, set, params, children";
constexpr const char* kChangedEntityKeys = "name, tag, layer, active, transform";

// The presence of "template" decides, whatever its value, so a value of the wrong type is reported
// by ReadPlacement as a bad template name and not as an unknown entity key.
bool IsPlacement(const json& j) { return j.is_object() && j.contains("template"); }

// Levels of the hierarchy from `e` down (1 for a leaf); bounded, as loaded hierarchies are.
int Height(const Entity& e) {
  // An entity with one child and one grandchild gives 3.
  int below = 0;
  for (const Entity* c : e.children()) below = std::max(below, Height(*c));
  return below + 1;
}

// "Type#N": the N-th component of that type name on `e` (the first when no index is given).
Component* FindComponent(const Entity& e, std::string_view key) {
  // For "Light#1" the type is "Light" and the index 1, which is the second Light; a plain "Light"
  // keeps index 0.
  int index = 0;
  std::string_view type = key;
  if (const auto hash = key.rfind('#'); hash != std::string_view::npos) {
    type = key.substr(0, hash);
    const std::string_view digits = key.substr(hash + 1);
    // The whole rest after '#' must be a number: "Light#", "Light#1x" and "Light#-1" find nothing.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || end != digits.data() + digits.size() || index < 0) return nullptr;
  }
  // The index counts down only on components whose type name matches, because && skips the
  // decrement for the others. Names are compared exactly, so a component is not found under the
  // name of its base type.
  for (const auto& c : e.components())
    if (c->type().name == type && index-- == 0) return c.get();
  return nullptr;
}

std::string ComponentNames(const Entity& e) {
  std::string names;
  for (const auto& c : e.components()) names += (names.empty() ? "" : ", ") + c->type().name;
  return names.empty() ? "none" : names;
}

}  // namespace

// A document with "entities" next to "name" or "template" is read as one entity or one placement
// instead, and "entities" is then reported there as an unknown key.
bool AssetLoader::IsSceneTemplate(const json& doc) {
  return doc.is_object() && doc.contains("entities") && !doc.contains("name") && !doc.contains("template");
}

// `file` is the display form, such as "scenes/Level001.json": it starts the error lines raised
// here, and OwnScene takes the scene's name from it. `inert` chooses how entities are created and
// copied, and holds for the whole load.
AssetLoader::AssetLoader(AssetDatabase& db, World& world, std::string file, bool inert)
    : db_(db), world_(world), file_(std::move(file)), inert_(inert) {}

// An empty path means the document as a whole and is left out of the line.
std::string AssetLoader::Format(const std::string& file, const std::string& jsonPath, const std::string& message) {
  return jsonPath.empty() ? file + ": " + message : file + ": " + jsonPath + ": " + message;
}

void AssetLoader::Error(const std::string& jsonPath, const std::string& message) {
  std::string line = Format(file_, jsonPath, message);
  // A parameter used by several fields is told once.
  if (std::find(errors_.begin(), errors_.end(), line) != errors_.end()) return;
  // errors_ is also handed to CollectErrors for the lines of other files, so ownErrors_ counts the
  // ones raised here separately.
  errors_.push_back(std::move(line));
  errorPaths_.push_back(jsonPath);
  ++ownErrors_;
}

// Asked before the template or config is requested from the database, so that a chain that is too
// long is refused before that request is made.
bool AssetLoader::NestingAllowed(AssetKind kind, const std::string& name, const std::string& path) {
  if (!db_.WouldNestTooDeep(kind, name)) return true;
  Error(path, "files that use one another nested deeper than " + std::to_string(AssetDatabase::kMaxNestedLoads) +
                  " levels (" + AssetIndex::Folder(kind) + "/" + name + ".json at the bottom)");
  return false;
}

// Records the path without a message. HasErrorUnder then holds back the checks on that field, and
// Finish does not call Validate on a config asset, while the cause is told by the other file's own
// lines.
void AssetLoader::MarkBrokenReference(const std::string& jsonPath) { errorPaths_.push_back(jsonPath); }

// `height` is the number of levels about to be added, and every ancestor adds one more. A template
// of height 3 placed under an entity that has one parent needs 3 + 2 = 5 levels. The walk upwards
// stops as soon as the limit is passed.
bool AssetLoader::DepthAllowed(const Entity* parent, int height, const std::string& path) {
  int depth = height;
  for (const Entity* e = parent; e && depth <= kMaxEntityDepth; e = e->parent()) ++depth;
  if (depth <= kMaxEntityDepth) return true;
  Error(path, "entities nested deeper than " + std::to_string(kMaxEntityDepth) + " levels");
  return false;
}

// An unknown key is reported but does not stop the reading, so one load tells as many problems as
// it can.
std::vector<Entity*> AssetLoader::ReadScene(const json& doc) {
  if (!doc.is_object()) {
    Error("", "expected an object {\"entities\": [...]}, found " + JsonTypeName(doc));
    return {};
  }
  for (const auto& [key, value] : doc.items())
    if (key != "entities") Error(Step("", key), "unknown key " + Quoted(key) + "; a scene holds only \"entities\"");
  auto it = doc.find("entities");
  if (it == doc.end()) {
    Error("", "expected the key \"entities\" (an array of entities)");
    return {};
  }
  if (!it->is_array()) {
    Error("/entities", "expected an array of entities, found " + JsonTypeName(*it));
    return {};
  }
  // One entry can yield several roots when it places a scene template, or none when it is broken,
  // so the result is taken from roots_ and its positions need not match the array's.
  for (size_t i = 0; i < it->size(); ++i) ReadEntry((*it)[i], Step("/entities", i), nullptr, /*sceneLevel=*/true);
  return roots_;
}

// `params` receives the declared defaults at once. `uses` is kept and filled later, when Finish
// reads the fields, so it has to stay alive until then. Both are left untouched when the template
// declares no valid "params".
void AssetLoader::ReadTemplate(const json& doc, const std::string& name, std::shared_ptr<const json>* params,
                               std::vector<AssetDatabase::ParamUse>* uses) {
  const json* body = &doc;
  // A variant's "params" are those it gives the template it places; it declares none.
  if (doc.is_object() && doc.contains("params") && !IsPlacement(doc)) {
    const json& declared = doc["params"];
    if (!declared.is_object() || declared.empty()) {
      Error("/params", "expected an object {NAME: default value, ...}, found " + JsonTypeName(declared));
    } else {
      params_ = std::make_shared<const json>(declared);
      paramUses_ = uses;
      if (params) *params = params_;
    }
    // The rest is read as if "params" were not there; pending reads point into the copy kept.
    json rest = doc;
    rest.erase("params");
    // Pending reads keep pointers into the elements of made_, so adding to it must not move the
    // ones already there.
    made_.push_back(std::move(rest));
    body = &made_.back();
  }
  if (IsSceneTemplate(*body)) {
    ReadScene(*body);
    return;
  }
  const std::vector<Entity*> made = ReadEntry(*body, "", nullptr, /*sceneLevel=*/false);
  if (made.empty()) return;
  // Copies are named after the root, and paths inside the file start with it.
  const std::string& found = made.front()->name();
  // A plain entity without a name was already reported by ReadEntity, so the mismatch is told only
  // when a name is written or the file is a variant. A variant "Boss" that places "Enemy" and
  // gives no name ends up with a root called "Enemy" and is reported here for the whole document.
  auto n = doc.find("name");
  const bool named = n != doc.end() && n->is_string();
  if (found != name && (named || IsPlacement(doc)))
    Error(named ? "/name" : "", "expected the template's file name " + Quoted(name) + ", found " + Quoted(found));
}

// The asset returned still has its default values; its fields are read in Finish through the
// queued entry. The caller has to keep both the asset and `doc` alive until then.
std::unique_ptr<ConfigAsset> AssetLoader::ReadConfig(const json& doc, const std::string& name) {
  if (!doc.is_object()) {
    Error("", "expected an object {\"type\": NAME, ...}, found " + JsonTypeName(doc));
    return nullptr;
  }
  auto it = doc.find("type");
  if (it == doc.end()) {
    Error("", "expected the key \"type\" (a config asset type name)");
    return nullptr;
  }
  if (!it->is_string()) {
    Error("/type", "expected a type name (a string), found " + JsonTypeName(*it));
    return nullptr;
  }
  const std::string typeName = it->get<std::string>();
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  if (!type) {
    Error("/type", "unknown config asset type " + Quoted(typeName));
    return nullptr;
  }
  if (type->kind != TypeKind::ConfigAsset) {
    Error("/type", Quoted(typeName) + " is not a config asset type");
    return nullptr;
  }
  if (!type->create) {
    Error("/type", Quoted(typeName) + " cannot be created (an abstract type)");
    return nullptr;
  }
  std::unique_ptr<Object> made = type->create();
  std::unique_ptr<ConfigAsset> asset(dynamic_cast<ConfigAsset*>(made.get()));
  if (!asset) {
    Error("/type", Quoted(typeName) + " is not a config asset type");
    return nullptr;
  }
  // Both pointers own the same object after the cast, so this one has to let go or the object
  // would be deleted twice. When the cast fails, `made` remains the sole owner and deletes it.
  made.release();
  asset->SetType(type);
  asset->SetAssetName(name);
  pending_.push_back({asset.get(), type, &doc, "", true});
  return asset;
}

// sceneLevel is true only for the direct entries of a scene's "entities" list. It lets a placement
// expand to several roots; below an entity, an entry gives one entity or none.
std::vector<Entity*> AssetLoader::ReadEntry(const json& j, const std::string& path, Entity* parent,
                                            bool sceneLevel) {
  if (IsPlacement(j)) return ReadPlacement(j, path, parent, sceneLevel);
  Entity* e = ReadEntity(j, path, parent);
  return e ? std::vector<Entity*>{e} : std::vector<Entity*>{};
}

// Returns null only when the entry is not an object or lies too deep. Any other mistake is
// reported and the entity is still made, so the rest of its entry and its children are verified in
// the same load.
Entity* AssetLoader::ReadEntity(const json& j, const std::string& path, Entity* parent) {
  if (!j.is_object()) {
    Error(path, "expected an entity object {\"name\": ...}, found " + JsonTypeName(j));
    return nullptr;
  }
  if (!DepthAllowed(parent, 1, path)) return nullptr;
  // Stays empty when the key is missing or has the wrong type; the error is recorded and the
  // entity is created anyway.
  std::string name;
  auto nameIt = j.find("name");
  if (nameIt == j.end())
    Error(path, "expected the key \"name\" (a string)");
  else if (!nameIt->is_string())
    Error(Step(path, "name"), "expected a string, found " + JsonTypeName(*nameIt));
  else
    name = nameIt->get<std::string>();

  // Inert loads go through the world's separate call for template entities; the reading that
  // follows is the same for both kinds.
  Entity& e = inert_ ? world_.CreateTemplateEntity(name, parent) : world_.CreateEntity(name, parent);
  // Only entities without a parent are recorded; the others are reached through their parents.
  if (!parent) AddRoot(&e, path);
  // Fixed order, not the document's (sorted) key order: an entity's components are created
  // before its children's, which fixes the order of every phase.
  ReadEntityKeys(j, path, e);
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array())
      Error(Step(path, "components"), "expected an array of components, found " + JsonTypeName(*it));
    else
      for (size_t i = 0; i < it->size(); ++i) ReadComponent((*it)[i], Step(Step(path, "components"), i), e);
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array())
      Error(Step(path, "children"), "expected an array of entities, found " + JsonTypeName(*it));
    else
      for (size_t i = 0; i < it->size(); ++i) ReadEntry((*it)[i], Step(Step(path, "children"), i), &e, false);
  }
  for (const auto& [key, value] : j.items())
    if (key != "name" && key != "tag" && key != "layer" && key != "active" && key != "transform" &&
        key != "components" && key != "children")
      Error(Step(path, key), "unknown key " + Quoted(key) + "; an entity has " + kEntityKeys);
  return &e;
}

// Shared by written entities, placements and "set" changes. A key that is absent leaves the entity
// as it is, which for a copy means the template's value. "name" is left to the callers because
// they treat it differently.
void AssetLoader::ReadEntityKeys(const json& j, const std::string& path, Entity& e) {
  if (auto it = j.find("tag"); it != j.end()) {
    if (it->is_string()) e.SetTag(it->get<std::string>());
    else Error(Step(path, "tag"), "expected a string, found " + JsonTypeName(*it));
  }
  if (auto it = j.find("layer"); it != j.end()) {
    // Compared in 64 bits so that a number such as 4294967297 is refused and does not wrap to
    // layer 1. Only JSON integers pass, so 3.0 is refused too.
    if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() <= 31)
      e.SetLayer(it->get<int>());
    else
      Error(Step(path, "layer"), "expected a layer number from 0 to 31, found " +
                                     (it->is_number() ? it->dump() : JsonTypeName(*it)));
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) Error(Step(path, "active"), "expected a boolean, found " + JsonTypeName(*it));
    else e.SetActive(it->get<bool>());  // asleep while building: no callbacks yet
  }
  if (auto it = j.find("transform"); it != j.end()) ReadTransform(*it, Step(path, "transform"), e);
}

// {"template": NAME, ...}: a copy of the template made by the engine's own copy, changed by
// the entry's entity keys (its root) and by "set" (anything inside, named by template paths).
std::vector<Entity*> AssetLoader::ReadPlacement(const json& j, const std::string& path, Entity* parent,
                                                bool sceneLevel) {
  for (const auto& [key, value] : j.items())
    if (key != "template" && key != "name" && key != "tag" && key != "layer" && key != "active" &&
        key != "transform" && key != "set" && key != "params" && key != "children")
      Error(Step(path, key), "unknown key " + Quoted(key) + "; a placed template has " + kPlacementKeys);
  // The key is there: ReadEntry comes here only after IsPlacement has found it.
  const json& t = *j.find("template");
  const std::string templatePath = Step(path, "template");
  if (!t.is_string()) {
    Error(templatePath, "expected a template name (a string), found " + JsonTypeName(t));
    return {};
  }
  const std::string name = t.get<std::string>();
  if (!NestingAllowed(AssetKind::Template, name, templatePath)) return {};
  const AssetDatabase::TemplateEntry* entry = db_.TemplateFor(name);
  if (!entry) {
    Error(templatePath, "no template named " + Quoted(name));
    return {};
  }
  // Noted before the tests below, so uses_ also names templates that turn out to be broken or
  // still loading.
  Use(AssetKind::Template, name);
  // When A places B and B places A, the inner placement meets A's entry while it is still loading,
  // and copying it then would take an unfinished hierarchy.
  if (entry->loading) {
    Error(templatePath, "template " + Quoted(name) + " would contain a copy of itself");
    return {};
  }
  db_.CollectErrors(AssetKind::Template, name, merged_, errors_);
  if (entry->roots.empty()) return {};  // broken: its own lines say why
  // A template that is sound itself but uses a broken file is still copied, so that this
  // placement's changes are verified; the rules of what it changes would only repeat that
  // file's errors.
  const bool usesBroken = !db_.ErrorsOf(AssetKind::Template, name).empty();
  if (entry->group) {
    if (!sceneLevel) {
      Error(templatePath, Quoted(name) + " is a scene template (a list of roots): it is placed only among a "
                                         "scene's entities");
      return {};
    }
    // These keys are reported and then left unread, because the block for a single root further
    // down is skipped for a group.
    for (const char* key : {"name", "tag", "layer", "active", "transform", "children"})
      if (j.contains(key))
        Error(Step(path, key), "a scene template has no single root to change; change its roots in \"set\"");
  }
  std::vector<const Entity*> sources;
  // The roots become siblings, so the tallest one decides: heights 2 and 4 need 4 levels below the
  // parent.
  int height = 0;
  for (const Ref<Entity>& r : entry->roots) {
    sources.push_back(r.get());
    height = std::max(height, Height(*r));
  }
  if (!DepthAllowed(parent, height, templatePath)) return {};
  const std::vector<Entity*> copies = world_.CopyForBuild(sources, parent, inert_);
  // Every root of a scene template is recorded under the same path, that of the entry that placed
  // it.
  if (!parent)
    for (Entity* c : copies) AddRoot(c, path);
  // Covers only the reads queued by ReadParams and ReadChanges. The former value is put back
  // before "children" is read, since those entries are written out in this file and do not come
  // from the template.
  const bool outer = uncheckedChanges_;
  uncheckedChanges_ = outer || usesBroken;
  // Parameters go before "set" for two reasons. Their targets are found by the template's entity
  // names, which "set" may change, and Finish reads the queue in order, so a field given by both
  // ends with the value from "set".
  if (auto given = j.find("params"); given != j.end()) ReadParams(*given, Step(path, "params"), copies, *entry, name);
  if (auto set = j.find("set"); set != j.end()) ReadChanges(*set, Step(path, "set"), copies, name);
  uncheckedChanges_ = outer;
  if (!entry->group) {
    // The root gets its new name only now, because the paths used by "params" and "set" start with
    // the template's own root name. Keys written on the entry also come after "set", so a "tag"
    // given in both places ends with the entry's.
    Entity& root = *copies.front();
    if (auto n = j.find("name"); n != j.end()) {
      if (n->is_string()) root.SetName(n->get<std::string>());
      else Error(Step(path, "name"), "expected a string, found " + JsonTypeName(*n));
    }
    ReadEntityKeys(j, path, root);
    // Entries of its own under the placed root, after the template's children; "set" reaches
    // only the template's entities, these are written out in full.
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array())
        Error(Step(path, "children"), "expected an array of entities, found " + JsonTypeName(*it));
      else
        for (size_t i = 0; i < it->size(); ++i) ReadEntry((*it)[i], Step(Step(path, "children"), i), &root, false);
    }
  }
  return copies;
}

// {"Path/In/Template": {entity keys, "ComponentType": {field: value}}, ...}. Every path is
// found before anything changes, so an entity renamed here is still reached by its old name.
void AssetLoader::ReadChanges(const json& set, const std::string& path, const std::vector<Entity*>& copies,
                              const std::string& templateName) {
  if (!set.is_object()) {
    Error(path, "expected an object {\"Path/To/Entity\": {changes}, ...}, found " + JsonTypeName(set));
    return;
  }
  std::vector<std::pair<Entity*, json::const_iterator>> targets;
  for (auto it = set.begin(); it != set.end(); ++it) {
    // A path that finds nothing is reported and passed over, while the changes to the other
    // entities still apply.
    if (Entity* e = Entity::FindPath(copies, it.key())) {
      targets.emplace_back(e, it);
      continue;
    }
    std::string roots;
    for (const Entity* c : copies) roots += (roots.empty() ? "" : ", ") + Quoted(c->name());
    Error(Step(path, it.key()), "no entity at path " + Quoted(it.key()) + " in template " + Quoted(templateName) +
                                    " (its paths start with " + (roots.empty() ? "nothing" : roots) + ")");
  }
  for (const auto& [e, it] : targets) ReadEntityChanges(it.value(), Step(path, it.key()), *e);
}

void AssetLoader::ReadEntityChanges(const json& j, const std::string& path, Entity& e) {
  if (!j.is_object()) {
    Error(path, "expected an object of changes {\"active\": ..., \"ComponentType\": {field: value}}, found " +
                    JsonTypeName(j));
    return;
  }
  // Entity keys are matched first and anything else is looked up as a component, so "Light#1"
  // changes the second Light of this entity.
  for (const auto& [key, value] : j.items()) {
    if (key == "tag" || key == "layer" || key == "active" || key == "transform") continue;  // below
    const std::string p = Step(path, key);
    if (key == "name") {
      if (value.is_string()) e.SetName(value.get<std::string>());
      else Error(p, "expected a string, found " + JsonTypeName(value));
    } else if (Component* c = FindComponent(e, key)) {
      ReadComponentChanges(value, p, *c);
    } else {
      Error(p, "unknown key " + Quoted(key) + ": neither an entity key (" + kChangedEntityKeys +
                   ") nor a component of this entity (it has " + ComponentNames(e) + ")");
    }
  }
  ReadEntityKeys(j, path, e);
}

void AssetLoader::ReadComponentChanges(const json& j, const std::string& path, Component& c) {
  if (!j.is_object()) {
    Error(path, "expected an object {field: value, ...}, found " + JsonTypeName(j));
    return;
  }
  // ReadFields passes over "type" without a word, so it has to be reported here.
  if (j.contains("type")) Error(Step(path, "type"), "a component's type cannot be changed");
  if (auto en = j.find("enabled"); en != j.end()) {
    if (!en->is_boolean()) Error(Step(path, "enabled"), "expected a boolean, found " + JsonTypeName(*en));
    else c.SetEnabled(en->get<bool>());  // asleep while building: no callbacks yet
  }
  // With `made` false, RunChecks does not ask for required fields, since "set" lists just what
  // differs from the template. Its other rules still look at the whole component, unless the
  // template uses a broken file and `checked` is off.
  pending_.push_back({&c, &c.type(), &j, path, false, /*fromParam=*/false, /*made=*/false, /*checked=*/!uncheckedChanges_});
}

// Values are applied at once and not queued, so {"param": NAME} is not resolved here; that happens
// in ReadFields. A part left out keeps its current value, so a placement can move a copy without
// losing the template's rotation or scale.
void AssetLoader::ReadTransform(const json& j, const std::string& path, Entity& e) {
  if (!j.is_object()) {
    Error(path, "expected an object {\"position\", \"rotation\", \"scale\"}, found " + JsonTypeName(j));
    return;
  }
  for (const auto& [key, value] : j.items()) {
    const std::string p = Step(path, key);
    if (key == "position" || key == "scale") {
      Vec3 v;
      if (!FieldTraits<Vec3>::Read(value, v, *this, p))
        Error(p, "expected " + FieldTraits<Vec3>::Expected() + ", found " + JsonTypeName(value));
      else if (key == "position")
        e.transform().SetLocalPosition(v);
      else
        e.transform().SetLocalScale(v);
    } else if (key == "rotation") {
      Quat q;
      if (!FieldTraits<Quat>::Read(value, q, *this, p))
        Error(p, "expected " + FieldTraits<Quat>::Expected() + ", found " + JsonTypeName(value));
      else
        e.transform().SetLocalRotation(q);
    } else {
      Error(p, "unknown key " + Quoted(key) + "; a transform has position, rotation, scale");
    }
  }
}

// Attaches the component with its default values and leaves the fields to Finish. When the type
// cannot be used, the entity goes without this component and the entry's remaining keys are not
// looked at.
void AssetLoader::ReadComponent(const json& j, const std::string& path, Entity& e) {
  if (!j.is_object()) {
    Error(path, "expected a component object {\"type\": NAME, ...}, found " + JsonTypeName(j));
    return;
  }
  auto it = j.find("type");
  if (it == j.end()) {
    Error(path, "expected the key \"type\" (a component type name)");
    return;
  }
  const std::string typePath = Step(path, "type");
  if (!it->is_string()) {
    Error(typePath, "expected a type name (a string), found " + JsonTypeName(*it));
    return;
  }
  const std::string typeName = it->get<std::string>();
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  if (!type) {
    Error(typePath, "unknown component type " + Quoted(typeName));
    return;
  }
  if (type->kind != TypeKind::Component) {
    Error(typePath, Quoted(typeName) + " is not a component type");
    return;
  }
  if (!type->create) {
    Error(typePath, Quoted(typeName) + " cannot be created (an abstract type)");
    return;
  }
  std::unique_ptr<Object> made = type->create();
  auto* raw = dynamic_cast<Component*>(made.get());
  if (!raw) {
    Error(typePath, Quoted(typeName) + " is not a component type");
    return;
  }
  // Ownership moves only after the cast has succeeded; on the failed path above, `made` still
  // deletes the object.
  made.release();
  std::unique_ptr<Component> c(raw);
  c->SetType(type);  // before adding: the world files it by its type's per-frame steps
  Component& added = e.AddComponent(std::move(c));
  if (auto en = j.find("enabled"); en != j.end()) {
    if (!en->is_boolean()) Error(Step(path, "enabled"), "expected a boolean, found " + JsonTypeName(*en));
    else if (!en->get<bool>()) added.SetEnabled(false);
  }
  pending_.push_back({&added, type, &j, path, false});
}

// Turns each given parameter into ordinary field reads: one queued {field: value} object for every
// field where the template recorded a use of it. A parameter used in three fields gives three
// reads, all reported at the same path.
void AssetLoader::ReadParams(const json& given, const std::string& path, const std::vector<Entity*>& copies,
                             const AssetDatabase::TemplateEntry& entry, const std::string& templateName) {
  if (!given.is_object()) {
    Error(path, "expected an object {NAME: value, ...}, found " + JsonTypeName(given));
    return;
  }
  for (const auto& [name, value] : given.items()) {
    if (!entry.params || !entry.params->contains(name)) {
      std::string names;
      if (entry.params)
        for (const auto& [n, v] : entry.params->items()) names += (names.empty() ? "" : ", ") + Quoted(n);
      Error(Step(path, name), "template " + Quoted(templateName) + " has no parameter " + Quoted(name) +
                                  " (it has " + (names.empty() ? "none" : names) + ")");
      continue;
    }
    // A name stands for a reference of the default's kind: "Level002Costs" for {"asset": ...}.
    const json& def = (*entry.params)[name];
    // A value already written as an object is passed on unchanged, and so is one whose default is
    // not a single-key object holding a string.
    json v = value;
    if (value.is_string() && def.is_object() && def.size() == 1 && def.begin()->is_string())
      v = json{{def.begin().key(), value}};
    for (const AssetDatabase::ParamUse& use : entry.paramUses) {
      if (use.param != name) continue;
      Entity* e = Entity::FindPath(copies, use.entityPath);
      Component* c = e ? FindComponent(*e, use.component) : nullptr;
      if (!c) continue;  // the template's own lines said why
      // The value may itself be {"param": NAME} of the template being loaded. ReadFields then
      // resolves it through ParamValue, which records the use, so a parameter can be passed on
      // through nested placements.
      made_.push_back(json{{use.field, v}});
      pending_.push_back({c, &c->type(), &made_.back(), Step(path, name), false, /*fromParam=*/true, /*made=*/false,
                          /*checked=*/!uncheckedChanges_});
    }
  }
}

// Returns the written value itself, the default of the parameter it names, or null after reporting
// an error. Only an object whose single key is "param" counts as a parameter. The template is read
// with its defaults, and each use is recorded so that ReadParams can later write a placement's
// value over it in the copy.
const json* AssetLoader::ParamValue(const json& value, const Pending& p, const std::string& key,
                                    const std::string& path) {
  if (!value.is_object() || value.size() != 1 || !value.contains("param")) return &value;
  const json& name = value["param"];
  if (!name.is_string()) {
    Error(Step(path, "param"), "expected a parameter name (a string), found " + JsonTypeName(name));
    return nullptr;
  }
  if (!params_ || !params_->contains(name.get<std::string>())) {
    Error(path, "no parameter " + Quoted(name.get<std::string>()) +
                    (params_ ? " among this template's \"params\"" : ": only a template with \"params\" has them"));
    return nullptr;
  }
  if (p.isConfig) {
    Error(path, "a config asset takes no parameters");
    return nullptr;
  }
  if (paramUses_) {
    const auto* c = static_cast<const Component*>(p.object);
    const Entity& e = c->entity();
    // Finds the position among components of the same type, in the form FindComponent reads back:
    // the second of three Lights is recorded as "Light#1", a single one as "Light".
    int index = 0, count = 0;
    for (const auto& other : e.components())
      if (other->type().name == c->type().name) {
        if (other.get() == c) index = count;
        ++count;
      }
    const std::string component = count > 1 ? c->type().name + "#" + std::to_string(index) : c->type().name;
    // The path is taken during Finish, after all renames in this file, so it holds the names that
    // a later copy of the template starts with.
    paramUses_->push_back({e.Path(), component, key, name.get<std::string>()});
  }
  return &(*params_)[name.get<std::string>()];
}

void AssetLoader::ReadFields(const Pending& p) {
  for (const auto& [key, written] : p.json->items()) {
    // A component's "enabled" was already applied when its entry was read. For a config asset it
    // is treated like any other field.
    if (key == "type" || (!p.isConfig && key == "enabled")) continue;
    // A value given by a placement is reported at the parameter itself, not at a field that the
    // file never mentions.
    const std::string path = p.fromParam ? p.path : Step(p.path, key);
    const json* read = ParamValue(written, p, key, path);
    if (!read) continue;
    const json& value = *read;
    const FieldInfo* field = p.type->FindField(key);
    if (!field || !field->read) {
      std::string names;
      for (const FieldInfo* f : p.type->AllFields()) names += (names.empty() ? "" : ", ") + f->name;
      Error(path, "unknown field " + Quoted(key) + " of " + p.type->name + "; valid fields: " +
                      (names.empty() ? "(none)" : names));
      continue;
    }
    // A conversion that throws becomes an error line like any other, and the remaining fields are
    // still read.
    try {
      if (!field->read(*p.object, value, *this, path))
        Error(path, "expected " + field->expected + ", found " + JsonTypeName(value));
    } catch (const std::exception& e) {
      Error(path, "expected " + field->expected + ", found " + JsonTypeName(value) + " (" + e.what() + ")");
    }
  }
}

// Walks from the object's own type up through its bases, as each type lists just the fields and
// checks it declares itself. It needs the fields read and the references assigned, so it runs
// after both.
void AssetLoader::RunChecks(const Pending& p) {
  if (!p.checked) return;
  for (const TypeInfo* t = p.type; t; t = t->Base()) {
    for (const FieldInfo& f : t->fields) {
      const std::string path = Step(p.path, f.name);
      if (HasErrorUnder(path)) continue;  // one complaint per field
      // Asked of the JSON and not of the object, since the object cannot tell a value that was
      // written from one that was left alone.
      if (f.required && p.made && !p.json->contains(f.name)) {
        Error(path, "expected the field \"" + f.name + "\" (" + f.expected + "): it has no default");
        continue;
      }
      if (f.requireNonEmpty && f.size && f.size(*p.object) == 0) Error(path, "expected a non-empty list");
      if (f.isSceneName && f.write) {
        // The name is written back from the object, so a default left in place is judged as well.
        // In a list, each item is checked at its own index.
        const json v = f.write(*p.object);
        auto check = [&](const json& s, const std::string& at) {
          if (s.is_string() && !db_.SceneExists(s.get<std::string>()))
            Error(at, "no scene named " + Quoted(s.get<std::string>()));
          else if (f.notOwnScene && s.is_string() && s.get<std::string>() == OwnScene())
            Error(at, "expected another scene than this one, found " + Quoted(s.get<std::string>()));
        };
        if (v.is_array())
          for (size_t i = 0; i < v.size(); ++i) check(v[i], Step(path, i));
        else
          check(v, path);
      }
    }
    // `ok` answers yes or no and comes with a fixed text. `why` returns the text itself, empty
    // when the rule is met, and is asked when `ok` is absent or has passed.
    for (const CheckInfo& c : t->checks) {
      const std::string path = Step(p.path, c.field);
      if (HasErrorUnder(path)) continue;
      if (c.ok && !c.ok(*p.object)) Error(path, "expected " + c.expected);
      else if (c.why)
        if (const std::string why = c.why(*p.object); !why.empty()) Error(path, "expected " + why);
    }
  }
}

// A value given by a placement's parameter meets the rules of the field it lands in, told at
// the parameter; the copy's other fields were checked in the template.
void AssetLoader::RunParamChecks(const Pending& p) {
  // Uses of one parameter share a path, so after the first failure the remaining uses add no
  // further lines.
  if (!p.checked || p.json->size() != 1 || HasErrorUnder(p.path)) return;
  // ReadParams built this object with a single key, the name of the field the value lands in.
  const std::string& field = p.json->begin().key();
  for (const TypeInfo* t = p.type; t; t = t->Base()) {
    for (const FieldInfo& f : t->fields)
      if (f.name == field && f.requireNonEmpty && f.size && f.size(*p.object) == 0)
        Error(p.path, "expected a non-empty list");
    for (const CheckInfo& c : t->checks) {
      if (c.field != field) continue;
      if (c.ok && !c.ok(*p.object)) Error(p.path, "expected " + c.expected);
      else if (c.why)
        if (const std::string why = c.why(*p.object); !why.empty()) Error(p.path, "expected " + why);
    }
  }
}

// Must run once the document has been read. Fields come first because reading them is what fills
// deferred_, and the rules come last so that they see the references already assigned.
void AssetLoader::Finish() {
  for (const Pending& p : pending_) ReadFields(p);
  // Every entity of the file exists now, so references may point forward.
  for (Deferred& d : deferred_) {
    Entity* e = FindByPath(d.entityPath);
    if (!e) Error(d.jsonPath, "no entity at path " + Quoted(d.entityPath));
    else if (!d.assign(*e)) Error(d.jsonPath, "expected " + d.expected);
  }
  deferred_.clear();
  for (const Pending& p : pending_) {
    if (p.fromParam) RunParamChecks(p);
    else RunChecks(p);
  }
  CheckInheritedSceneNames();
  // An asset judges its own data only once every field read cleanly.
  for (const Pending& p : pending_)
    if (p.isConfig && errorPaths_.empty())
      if (std::string why = static_cast<const ConfigAsset*>(p.object)->Validate(); !why.empty()) Error(p.path, why);
  // Cleared last, because CheckInheritedSceneNames uses the queue to tell which objects this file
  // wrote to.
  pending_.clear();
}

// A scene that places a template without changing a scene name in it keeps the template's
// value, which may be this scene's own name.
void AssetLoader::CheckInheritedSceneNames() {
  // Empty for templates and config assets, which have no scene name to compare with.
  const std::string own = OwnScene();
  if (own.empty()) return;
  std::set<const Object*> written;
  // Components with a queued read are passed over below; the walk is for those that came from a
  // template untouched.
  for (const Pending& p : pending_) written.insert(p.object);
  for (size_t i = 0; i < roots_.size(); ++i) {
    // An untouched component has no JSON of its own here, so the error is told at the scene entry
    // of its root, and the entity's path in the message names the exact place. This relies on
    // rootPaths_ running parallel to roots_.
    std::vector<const Entity*> todo{roots_[i]};
    while (!todo.empty()) {
      const Entity* e = todo.back();
      todo.pop_back();
      for (const Entity* c : e->children()) todo.push_back(c);
      for (const auto& c : e->components()) {
        if (written.count(c.get())) continue;
        for (const FieldInfo* f : c->type().AllFields())
          if (f->notOwnScene && f->write && f->write(*c) == json(own))
            Error(rootPaths_[i], "entity " + Quoted(e->Path()) + ": " + c->type().name + "." + f->name +
                                     " names this scene itself; set another scene");
      }
    }
  }
}

std::string AssetLoader::OwnScene() const {
  constexpr std::string_view kFolder = "scenes/", kExt = ".json";
  const std::string_view f = file_;
  // "scenes/Level001.json" has 20 characters, and taking off 7 in front and 5 behind leaves
  // "Level001". The size test also refuses a bare "scenes/.json", so a result that is not empty is
  // a real name.
  if (f.size() <= kFolder.size() + kExt.size() || f.substr(0, kFolder.size()) != kFolder ||
      f.substr(f.size() - kExt.size()) != kExt)
    return {};
  return std::string(f.substr(kFolder.size(), f.size() - kFolder.size() - kExt.size()));
}

// Puts the reference off until all fields are read. `assign` runs later, in Finish, so whatever it
// captures has to live until then; it returns false when the entity does not fit, which is
// reported with `expected`.
void AssetLoader::ResolveEntity(const std::string& jsonPath, const std::string& entityPath,
                                std::function<bool(Entity&)> assign, const std::string& expected) {
  deferred_.push_back({jsonPath, entityPath, expected, std::move(assign)});
}

// Searches from this file's roots, which include the copies of placed templates under the names
// they have by now.
Entity* AssetLoader::FindByPath(std::string_view path) const { return Entity::FindPath(roots_, path); }

// The character after the prefix has to be a slash: for "/entities/1", an error at
// "/entities/1/tag" counts and one at "/entities/10" does not.
bool AssetLoader::HasErrorUnder(const std::string& path) const {
  for (const std::string& p : errorPaths_)
    if (p == path || (p.size() > path.size() && p.compare(0, path.size(), path) == 0 && p[path.size()] == '/'))
      return true;
  return false;
}

// The only place that adds to roots_ and rootPaths_, which keeps their indexes in step. When
// publish_ is set, the root goes into that list as soon as it exists and not at the end of the
// load.
void AssetLoader::AddRoot(Entity* e, const std::string& jsonPath) {
  roots_.push_back(e);
  rootPaths_.push_back(jsonPath);
  if (publish_) publish_->emplace_back(e);
}

// Keeps each file once, in the order of first use.
void AssetLoader::Use(AssetKind kind, const std::string& name) {
  for (const auto& [k, n] : uses_)
    if (k == kind && n == name) return;
  uses_.emplace_back(kind, name);
}

// Gives the template's own root, not a copy, or null once the reason is recorded. Unlike a
// placement, a reference to a template with any error is refused, but one still loading is not
// turned away for that, since nothing is copied.
Entity* AssetLoader::Template(const std::string& name, const std::string& jsonPath) {
  if (!NestingAllowed(AssetKind::Template, name, jsonPath)) return nullptr;
  const AssetDatabase::TemplateEntry* t = db_.TemplateFor(name);
  if (!t) {
    Error(jsonPath, "no template named " + Quoted(name));
    return nullptr;
  }
  Use(AssetKind::Template, name);
  if (t->group) {
    Error(jsonPath, Quoted(name) + " is a scene template (a list of roots): a reference needs a template of one "
                                   "entity");
    return nullptr;
  }
  db_.CollectErrors(AssetKind::Template, name, merged_, errors_);
  if (t->roots.empty() || !db_.ErrorsOf(AssetKind::Template, name).empty()) {
    MarkBrokenReference(jsonPath);  // its own lines say why
    return nullptr;
  }
  return t->roots.front().get();
}

Object* AssetLoader::Asset(const std::string& name, const std::string& jsonPath) {
  if (!NestingAllowed(AssetKind::Config, name, jsonPath)) return nullptr;
  const AssetDatabase::ConfigEntry* c = db_.ConfigFor(name);
  if (!c) {
    Error(jsonPath, "no config asset named " + Quoted(name));
    return nullptr;
  }
  Use(AssetKind::Config, name);
  db_.CollectErrors(AssetKind::Config, name, merged_, errors_);
  // The missing object alone marks the reference as broken; error lines of the asset are merged
  // above either way.
  if (!c->object) MarkBrokenReference(jsonPath);  // broken: its own lines say why
  return c->object.get();
}

}  // namespace mf
