#include "platform/data/AssetLoader.h"

#include <charconv>

#include "platform/core/ConfigAsset.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"

namespace mf {

using nlohmann::json;
using detail::JsonTypeName;

namespace {

// JSON pointer step: "~" and "/" inside a key are escaped as ~0 and ~1.
std::string Step(const std::string& path, std::string_view key) {
  std::string out = path + "/";
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string Step(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// "Name#N": the N-th of that name (0 when no index is given).
constexpr const char* kEntityKeys = "name, tag, layer, active, transform, components, children";

}  // namespace

AssetLoader::AssetLoader(AssetDatabase& db, World& world, std::string file, bool inert)
    : db_(db), world_(world), file_(std::move(file)), inert_(inert) {}

std::string AssetLoader::Format(const std::string& file, const std::string& jsonPath, const std::string& message) {
  return jsonPath.empty() ? file + ": " + message : file + ": " + jsonPath + ": " + message;
}

void AssetLoader::Error(const std::string& jsonPath, const std::string& message) {
  errors_.push_back(Format(file_, jsonPath, message));
  errorPaths_.push_back(jsonPath);
}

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
  for (size_t i = 0; i < it->size(); ++i)
    if (Entity* e = ReadEntity((*it)[i], Step("/entities", i), nullptr)) roots_.push_back(e);
  return roots_;
}

Entity* AssetLoader::ReadTemplate(const json& doc, const std::string& name) {
  Entity* root = ReadEntity(doc, "", nullptr);
  if (!root) return nullptr;
  roots_.push_back(root);
  // Copies are named after the root, and paths inside the file start with it.
  if (doc.contains("name") && doc["name"].is_string() && root->name() != name)
    Error("/name", "expected the template's file name " + Quoted(name) + ", found " + Quoted(root->name()));
  return root;
}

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
  made.release();
  asset->SetType(type);
  asset->SetAssetName(name);
  pending_.push_back({asset.get(), type, &doc, "", true});
  return asset;
}

Entity* AssetLoader::ReadEntity(const json& j, const std::string& path, Entity* parent) {
  if (!j.is_object()) {
    Error(path, "expected an entity object {\"name\": ...}, found " + JsonTypeName(j));
    return nullptr;
  }
  std::string name;
  auto nameIt = j.find("name");
  if (nameIt == j.end())
    Error(path, "expected the key \"name\" (a string)");
  else if (!nameIt->is_string())
    Error(Step(path, "name"), "expected a string, found " + JsonTypeName(*nameIt));
  else
    name = nameIt->get<std::string>();

  Entity& e = inert_ ? world_.CreateTemplateEntity(name, parent) : world_.CreateEntity(name, parent);
  // Fixed order, not the document's (sorted) key order: an entity's components are created
  // before its children's, which fixes the order of every phase.
  if (auto it = j.find("tag"); it != j.end()) {
    if (it->is_string()) e.SetTag(it->get<std::string>());
    else Error(Step(path, "tag"), "expected a string, found " + JsonTypeName(*it));
  }
  if (auto it = j.find("layer"); it != j.end()) {
    if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() <= 31)
      e.SetLayer(it->get<int>());
    else
      Error(Step(path, "layer"), "expected a layer number from 0 to 31, found " +
                                     (it->is_number() ? it->dump() : JsonTypeName(*it)));
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) Error(Step(path, "active"), "expected a boolean, found " + JsonTypeName(*it));
    else if (!it->get<bool>()) e.SetActive(false);  // asleep while building: no callbacks yet
  }
  if (auto it = j.find("transform"); it != j.end()) ReadTransform(*it, Step(path, "transform"), e);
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
      for (size_t i = 0; i < it->size(); ++i) ReadEntity((*it)[i], Step(Step(path, "children"), i), &e);
  }
  for (const auto& [key, value] : j.items())
    if (key != "name" && key != "tag" && key != "layer" && key != "active" && key != "transform" &&
        key != "components" && key != "children")
      Error(Step(path, key), "unknown key " + Quoted(key) + "; an entity has " + kEntityKeys);
  return &e;
}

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

void AssetLoader::ReadFields(const Pending& p) {
  for (const auto& [key, value] : p.json->items()) {
    if (key == "type" || (!p.isConfig && key == "enabled")) continue;
    const std::string path = Step(p.path, key);
    const FieldInfo* field = p.type->FindField(key);
    if (!field || !field->read) {
      std::string names;
      for (const FieldInfo* f : p.type->AllFields()) names += (names.empty() ? "" : ", ") + f->name;
      Error(path, "unknown field " + Quoted(key) + " of " + p.type->name + "; valid fields: " +
                      (names.empty() ? "(none)" : names));
      continue;
    }
    bool ok = false;
    try {
      ok = field->read(*p.object, value, *this, path);
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) Error(path, "expected " + field->expected + ", found " + JsonTypeName(value));
  }
}

void AssetLoader::RunChecks(const Pending& p) {
  for (const TypeInfo* t = p.type; t; t = t->Base()) {
    for (const FieldInfo& f : t->fields) {
      const std::string path = Step(p.path, f.name);
      if (HasErrorUnder(path)) continue;  // one complaint per field
      if (f.requireNonEmpty && f.size && f.size(*p.object) == 0) Error(path, "expected a non-empty list");
      if (f.isSceneName && f.write) {
        const json v = f.write(*p.object);
        auto check = [&](const json& s, const std::string& at) {
          if (s.is_string() && !db_.SceneExists(s.get<std::string>()))
            Error(at, "no scene named " + Quoted(s.get<std::string>()));
        };
        if (v.is_array())
          for (size_t i = 0; i < v.size(); ++i) check(v[i], Step(path, i));
        else
          check(v, path);
      }
    }
    for (const CheckInfo& c : t->checks) {
      const std::string path = Step(p.path, c.field);
      if (!HasErrorUnder(path) && c.ok && !c.ok(*p.object)) Error(path, "expected " + c.expected);
    }
  }
}

void AssetLoader::Finish() {
  for (const Pending& p : pending_) ReadFields(p);
  // Every entity of the file exists now, so references may point forward.
  for (Deferred& d : deferred_) {
    Entity* e = FindByPath(d.entityPath);
    if (!e) Error(d.jsonPath, "no entity at path " + Quoted(d.entityPath));
    else if (!d.assign(*e)) Error(d.jsonPath, "expected " + d.expected);
  }
  deferred_.clear();
  for (const Pending& p : pending_) RunChecks(p);
  // An asset judges its own data only once every field read cleanly.
  for (const Pending& p : pending_)
    if (p.isConfig && errorPaths_.empty())
      if (std::string why = static_cast<const ConfigAsset*>(p.object)->Validate(); !why.empty()) Error(p.path, why);
  pending_.clear();
}

void AssetLoader::ResolveEntity(const std::string& jsonPath, const std::string& entityPath,
                                std::function<bool(Entity&)> assign, const std::string& expected) {
  deferred_.push_back({jsonPath, entityPath, expected, std::move(assign)});
}

Entity* AssetLoader::FindByPath(std::string_view path) const { return Entity::FindPath(roots_, path); }

bool AssetLoader::HasErrorUnder(const std::string& path) const {
  for (const std::string& p : errorPaths_)
    if (p == path || (p.size() > path.size() && p.compare(0, path.size(), path) == 0 && p[path.size()] == '/'))
      return true;
  return false;
}

void AssetLoader::Merge(const std::string& key, const std::vector<std::string>& lines) {
  if (lines.empty() || !merged_.insert(key).second) return;
  errors_.insert(errors_.end(), lines.begin(), lines.end());
}

Entity* AssetLoader::Template(const std::string& name) {
  const AssetDatabase::TemplateEntry* t = db_.TemplateFor(name);
  if (!t) return nullptr;
  Merge("templates/" + name, t->errors);
  return t->root.get();
}

Object* AssetLoader::Asset(const std::string& name) {
  const AssetDatabase::ConfigEntry* c = db_.ConfigFor(name);
  if (!c) return nullptr;
  Merge("config/" + name, c->errors);
  return c->object.get();
}

}  // namespace mf
