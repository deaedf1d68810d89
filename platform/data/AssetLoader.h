// Loads one designer file (a scene, a template or a config asset) and collects every error
// in it as "<file>: <JSON pointer>: <what is wrong>". Loading runs in phases so that a field
// never sees half a file: first the entity tree and its components (templates placed in it
// are copied here), then the field values (a placement's changed values among them), then
// the entity references (which may point forward), then the checks.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/LoadContext.h"
#include "platform/core/Ref.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/AssetIndex.h"

namespace mf {

class AssetDatabase;
class Component;
class ConfigAsset;
class Entity;
class Object;
class TypeInfo;
class World;

class AssetLoader final : public LoadContext {
 public:
  /// Entities deeper than this below a root (written or placed) are refused: every reader
  /// and copy of a hierarchy recurses once a level.
  static constexpr int kMaxEntityDepth = 100;

  /// `file` is the name errors carry; `inert` makes template entities (templates, checks).
  /// A live load must run between World::BeginBuild and EndBuild.
  AssetLoader(AssetDatabase& db, World& world, std::string file, bool inert);

  /// {"entities": [...]}: makes the roots in file order; returns those made (also on errors).
  std::vector<Entity*> ReadScene(const nlohmann::json& doc);
  /// A template file: one entity (or placed template) whose name should be `name`, or a
  /// scene template {"entities": [...]}. The roots made are roots(). Its "params" (names and
  /// default values) go to `params`, and the fields that use them to `uses`.
  void ReadTemplate(const nlohmann::json& doc, const std::string& name,
                    std::shared_ptr<const nlohmann::json>* params = nullptr,
                    std::vector<AssetDatabase::ParamUse>* uses = nullptr);
  /// Whether a template file holds a scene template (a list of roots) rather than one entity.
  [[nodiscard]] static bool IsSceneTemplate(const nlohmann::json& doc);
  /// {"type": ..., fields}; null when the type is unusable. `doc` must outlive Finish().
  std::unique_ptr<ConfigAsset> ReadConfig(const nlohmann::json& doc, const std::string& name);
  /// Reads the fields, resolves entity references and runs the checks.
  void Finish();

  /// Every root made is also added to `roots` as it is made, before its contents are read.
  void PublishRootsTo(std::vector<Ref<Entity>>* roots) { publish_ = roots; }
  [[nodiscard]] const std::vector<Entity*>& roots() const { return roots_; }
  /// This file's error lines, then those of broken templates and assets it uses.
  [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }
  /// Whether this file has error lines of its own (not only those of files it uses).
  [[nodiscard]] bool hasOwnErrors() const { return ownErrors_ > 0; }
  /// The templates and config assets this file asked for, in order, each once.
  [[nodiscard]] const std::vector<std::pair<AssetKind, std::string>>& uses() const { return uses_; }
  /// Prefixes `message` with the file and, when not empty, the JSON pointer.
  [[nodiscard]] static std::string Format(const std::string& file, const std::string& jsonPath,
                                          const std::string& message);

  void Error(const std::string& jsonPath, const std::string& message) override;
  void ResolveEntity(const std::string& jsonPath, const std::string& entityPath,
                     std::function<bool(Entity&)> assign, const std::string& expected) override;
  Entity* Template(const std::string& name, const std::string& jsonPath) override;
  Object* Asset(const std::string& name, const std::string& jsonPath) override;

 private:
  struct Pending {  // an object whose fields are still to read
    Object* object;
    const TypeInfo* type;
    const nlohmann::json* json;
    std::string path;
    bool isConfig;
    bool fromParam = false;  // a placement's parameter: errors at its path, no second run of the checks
    bool made = true;        // written in full here (not a placement's changes): required fields apply
    bool checked = true;     // its checks run (not under a template that uses a broken file)
  };
  struct Deferred {
    std::string jsonPath, entityPath, expected;
    std::function<bool(Entity&)> assign;
  };

  // An entity or a placement; what it made at its level (several roots for a scene template).
  std::vector<Entity*> ReadEntry(const nlohmann::json& j, const std::string& path, Entity* parent, bool sceneLevel);
  Entity* ReadEntity(const nlohmann::json& j, const std::string& path, Entity* parent);
  std::vector<Entity*> ReadPlacement(const nlohmann::json& j, const std::string& path, Entity* parent,
                                     bool sceneLevel);
  // tag, layer, active and transform, shared by entities, placements and changed entities.
  void ReadEntityKeys(const nlohmann::json& j, const std::string& path, Entity& e);
  void ReadChanges(const nlohmann::json& set, const std::string& path, const std::vector<Entity*>& copies,
                   const std::string& templateName);
  void ReadEntityChanges(const nlohmann::json& j, const std::string& path, Entity& e);
  void ReadComponentChanges(const nlohmann::json& j, const std::string& path, Component& c);
  void ReadTransform(const nlohmann::json& j, const std::string& path, Entity& e);
  void ReadComponent(const nlohmann::json& j, const std::string& path, Entity& e);
  void ReadFields(const Pending& p);
  // A field written {"param": NAME}: the default of the file's parameter, the use recorded.
  const nlohmann::json* ParamValue(const nlohmann::json& value, const Pending& p, const std::string& key,
                                   const std::string& path);
  // A placement's "params": each use of the parameter inside the copy reads the given value.
  void ReadParams(const nlohmann::json& given, const std::string& path, const std::vector<Entity*>& copies,
                  const AssetDatabase::TemplateEntry& entry, const std::string& templateName);
  void RunChecks(const Pending& p);
  void RunParamChecks(const Pending& p);
  void AddRoot(Entity* e, const std::string& jsonPath);
  // The name of the scene this file is ("" for templates and config assets).
  [[nodiscard]] std::string OwnScene() const;
  void CheckInheritedSceneNames();
  void Use(AssetKind kind, const std::string& name);
  [[nodiscard]] Entity* FindByPath(std::string_view path) const;
  [[nodiscard]] bool HasErrorUnder(const std::string& path) const;
  // A reference at `jsonPath` names a broken file: its own lines say why, so the rules of
  // that field stay quiet instead of adding follow-on errors.
  void MarkBrokenReference(const std::string& jsonPath);
  // Refuses a use of that file when it would nest file loads beyond the database's bound.
  bool NestingAllowed(AssetKind kind, const std::string& name, const std::string& path);
  // Refuses an entity (or a copy `height` levels tall) under `parent` beyond kMaxEntityDepth.
  bool DepthAllowed(const Entity* parent, int height, const std::string& path);

  AssetDatabase& db_;
  World& world_;
  std::string file_;
  bool inert_;
  std::vector<Entity*> roots_;  // where entity paths start
  std::vector<std::string> rootPaths_;  // JSON pointer of the entry that made each root
  std::vector<Ref<Entity>>* publish_ = nullptr;
  std::vector<Pending> pending_;
  std::vector<Deferred> deferred_;
  std::vector<std::string> errors_;
  std::vector<std::string> errorPaths_;  // JSON pointers of this file's own errors (and broken references)
  size_t ownErrors_ = 0;                 // lines of errors_ that are this file's own
  bool uncheckedChanges_ = false;        // inside a placement of a template that uses a broken file
  std::set<std::string> merged_;         // templates and assets whose errors are already in
  std::vector<std::pair<AssetKind, std::string>> uses_;
  std::shared_ptr<const nlohmann::json> params_;        // this template file's parameters
  std::vector<AssetDatabase::ParamUse>* paramUses_ = nullptr;
  std::deque<nlohmann::json> made_;  // values made here that pending reads point at
};

}  // namespace mf
