// The designer data of one engine: the index of scene, template and config names under the
// assets folder, the scene builder the world calls on a scene load, and the caches of
// templates (inert entity hierarchies) and config assets, each loaded on first use.
// Bad data is refused whole: every error of a file is logged as
// "<file>: <JSON pointer>: <what was expected>", and nothing of that file is built.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/ConfigAsset.h"
#include "platform/core/Ref.h"
#include "platform/data/AssetIndex.h"

namespace mf {

class Entity;
class Log;
class World;

class AssetDatabase {
 public:
  /// Scans `assetsDir` for names once; nothing is loaded yet. `log` and `world` must outlive it.
  AssetDatabase(std::filesystem::path assetsDir, Log& log, World& world);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  [[nodiscard]] const std::filesystem::path& assetsDir() const { return assetsDir_; }
  /// True when `name` is a scene of the index (never a path: "../x" or "scenes/A" are not).
  [[nodiscard]] bool SceneExists(std::string_view name) const;
  [[nodiscard]] bool TemplateExists(std::string_view name) const;
  [[nodiscard]] bool ConfigExists(std::string_view name) const;
  /// Names of the index, sorted.
  [[nodiscard]] std::vector<std::string> SceneNames() const;
  [[nodiscard]] std::vector<std::string> TemplateNames() const;
  [[nodiscard]] std::vector<std::string> ConfigNames() const;

  /// Builds scene `name` into the world (the world's sceneBuilder): entities in file order,
  /// fields and references set, then Awake/OnEnable in file order. On any error logs every
  /// error line, builds nothing and returns false.
  bool BuildScene(const std::string& name);
  /// Whether the scene exists and loads without an error (a dry run of inert entities that
  /// runs nothing); logs every error when not. World::sceneCheck.
  bool CheckSceneLoads(const std::string& name);

  /// The inert template root of that name, loaded on first use; null (logged once) when
  /// there is no such template or its file is broken. Owned by the world.
  [[nodiscard]] Entity* Template(const std::string& name);
  /// The config asset of that name, loaded on first use; null (logged once) when missing or
  /// broken. Lives as long as this database.
  [[nodiscard]] ConfigAsset* Config(const std::string& name);
  template <class T>
  [[nodiscard]] T* Config(const std::string& name) {
    return dynamic_cast<T*>(Config(name));
  }

  /// Validates every scene, template and config asset without running anything (scenes are
  /// built inert and discarded); returns every error line, each once. Logs nothing.
  [[nodiscard]] std::vector<std::string> CheckAll();

 private:
  friend class AssetLoader;
  struct TemplateEntry {
    Ref<Entity> root;
    std::vector<std::string> errors;
    bool logged = false;
  };
  struct ConfigEntry {
    std::unique_ptr<ConfigAsset> object;
    std::vector<std::string> errors;
    bool logged = false;
  };

  // Null when the name is not in the index; a broken file's entry carries its errors.
  // While a file is loading its entry is already there, so cycles end.
  const TemplateEntry* TemplateFor(const std::string& name);
  const ConfigEntry* ConfigFor(const std::string& name);
  template <class Entry, class Read>
  const Entry* LoadCached(std::map<std::string, Entry, std::less<>>& cache, AssetKind kind, const std::string& name,
                          Read read);
  // Builds the scene inert and discards it; the error lines of the scene and what it uses.
  std::vector<std::string> CheckScene(const nlohmann::json& doc, const std::string& display);
  bool ReadSceneFile(const std::string& name, nlohmann::json& doc, std::string& display,
                     std::vector<std::string>& errors);
  void ReportSceneErrors(const std::string& name, const std::vector<std::string>& errors);
  void LogOnce(const std::vector<std::string>& errors, bool& logged);

  std::filesystem::path assetsDir_;
  Log& log_;
  World& world_;
  AssetIndex index_;
  std::map<std::string, TemplateEntry, std::less<>> templates_;
  std::map<std::string, ConfigEntry, std::less<>> configs_;
};

}  // namespace mf
