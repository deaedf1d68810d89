// Loads one designer file (a scene, a template or a config asset) and collects every error
// in it as "<file>: <JSON pointer>: <what is wrong>". Loading runs in phases so that a field
// never sees half a file: first the entity tree and its components, then the field values,
// then the entity references (which may point forward), then the checks.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/LoadContext.h"

namespace mf {

class AssetDatabase;
class ConfigAsset;
class Entity;
class Object;
class TypeInfo;
class World;

class AssetLoader final : public LoadContext {
 public:
  /// `file` is the name errors carry; `inert` makes template entities (templates, checks).
  /// A live load must run between World::BeginBuild and EndBuild.
  AssetLoader(AssetDatabase& db, World& world, std::string file, bool inert);

  /// {"entities": [...]}: makes the roots in file order; returns those made (also on errors).
  std::vector<Entity*> ReadScene(const nlohmann::json& doc);
  /// One entity whose name should be `name`; null when not even an entity could be made.
  Entity* ReadTemplate(const nlohmann::json& doc, const std::string& name);
  /// {"type": ..., fields}; null when the type is unusable. `doc` must outlive Finish().
  std::unique_ptr<ConfigAsset> ReadConfig(const nlohmann::json& doc, const std::string& name);
  /// Reads the fields, resolves entity references and runs the checks.
  void Finish();

  /// This file's error lines, then those of broken templates and assets it uses.
  [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }
  /// Prefixes `message` with the file and, when not empty, the JSON pointer.
  [[nodiscard]] static std::string Format(const std::string& file, const std::string& jsonPath,
                                          const std::string& message);

  void Error(const std::string& jsonPath, const std::string& message) override;
  void ResolveEntity(const std::string& jsonPath, const std::string& entityPath,
                     std::function<bool(Entity&)> assign, const std::string& expected) override;
  Entity* Template(const std::string& name) override;
  Object* Asset(const std::string& name) override;

 private:
  struct Pending {  // an object whose fields are still to read
    Object* object;
    const TypeInfo* type;
    const nlohmann::json* json;
    std::string path;
    bool isConfig;
  };
  struct Deferred {
    std::string jsonPath, entityPath, expected;
    std::function<bool(Entity&)> assign;
  };

  Entity* ReadEntity(const nlohmann::json& j, const std::string& path, Entity* parent);
  void ReadTransform(const nlohmann::json& j, const std::string& path, Entity& e);
  void ReadComponent(const nlohmann::json& j, const std::string& path, Entity& e);
  void ReadFields(const Pending& p);
  void RunChecks(const Pending& p);
  [[nodiscard]] Entity* FindByPath(std::string_view path) const;
  [[nodiscard]] bool HasErrorUnder(const std::string& path) const;
  void Merge(const std::string& key, const std::vector<std::string>& lines);

  AssetDatabase& db_;
  World& world_;
  std::string file_;
  bool inert_;
  std::vector<Entity*> roots_;  // where entity paths start
  std::vector<Pending> pending_;
  std::vector<Deferred> deferred_;
  std::vector<std::string> errors_;
  std::vector<std::string> errorPaths_;  // JSON pointers of this file's own errors
  std::set<std::string> merged_;         // templates and assets whose errors are already in
};

}  // namespace mf
