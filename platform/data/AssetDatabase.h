// The designer data of one engine: the index of scene, template and config names under the
// assets folder, the scene builder the world calls on a scene load, and the caches of
// templates (inert entity hierarchies: one root, or the roots of a scene template) and config
// assets, each loaded on first use.
// Bad data is refused whole: every error of a file is logged as
// "<file>: <JSON pointer>: <what was expected>", and nothing of that file is built.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/ConfigAsset.h"
#include "platform/core/Ref.h"
#include "platform/data/AssetIndex.h"

namespace mf {

class Entity;
class Log;
class TypeInfo;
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

  /// Builds scene `name` into the world (the world's scene loader): entities in file order,
  /// fields and references set, then Awake/OnEnable in file order. On any error logs every
  /// error line, builds nothing and returns false.
  bool BuildScene(const std::string& name);
  /// Whether the scene exists and loads without an error (a dry run of inert entities that
  /// runs nothing); logs every error when not. SceneLoader::CheckScene.
  bool CheckSceneLoads(const std::string& name);
  /// Whether the scene exists, loads without an error and holds a component of `type` (or
  /// of a type derived from it), by the same dry run; logs every error of a broken file.
  bool SceneHolds(const std::string& name, const TypeInfo& type);
  /// Builds the scene inert by the same dry run, lets `visit` read its roots when it loads
  /// without an error, and discards it; returns the error lines. Logs nothing. The roots are
  /// gone once `visit` returns.
  std::vector<std::string> InspectScene(const std::string& name,
                                        const std::function<void(const std::vector<Entity*>& roots)>& visit);

  /// The inert template root of that name, loaded on first use; null (logged once) when
  /// there is no such template, its file or a file it uses is broken, or it is a scene
  /// template (several roots, placed only in scenes). Owned by the world.
  [[nodiscard]] Entity* Template(const std::string& name);
  /// The inert roots of the template of that name, loaded on first use: its root, or the
  /// roots of a scene template; none when there is no such template or it or a file it uses
  /// is broken. Logs nothing. Owned by the world.
  [[nodiscard]] std::vector<Entity*> TemplateRoots(const std::string& name);
  /// Whether the template of that name is a scene template (a list of roots).
  [[nodiscard]] bool IsSceneTemplate(const std::string& name);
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
  // A template or config file, loaded once: what it made, or its errors, never neither.
  struct Entry {
    std::vector<std::string> errors;  // its own, and those of the files it used as they stood
    std::vector<std::pair<AssetKind, std::string>> uses;  // the templates and assets it asked for
    bool loading = false;  // its file is being read (a file that uses itself meets this)
    bool ownErrors = false;  // some of `errors` are its own, not only of the files it used
    bool logged = false;
  };
  /// A field inside a template that takes the value of one of its parameters.
  struct ParamUse {
    std::string entityPath;  // from the template's root (or one of a scene template's roots)
    std::string component;   // "Type" or "Type#N"
    std::string field;
    std::string param;
  };
  struct TemplateEntry : Entry {
    std::vector<Ref<Entity>> roots;  // one, or the roots of a scene template
    bool group = false;              // a scene template: {"entities": [...]}
    std::shared_ptr<const nlohmann::json> params;  // declared parameters and their defaults, or null
    std::vector<ParamUse> paramUses;
  };
  struct ConfigEntry : Entry {
    std::unique_ptr<ConfigAsset> object;
  };

  // Null when the name is not in the index. While a file is loading its entry is already
  // there (marked loading), so files that use each other end.
  const TemplateEntry* TemplateFor(const std::string& name);
  const ConfigEntry* ConfigFor(const std::string& name);
  template <class EntryT, class Read, class Settle>
  EntryT* LoadCached(std::map<std::string, EntryT, std::less<>>& cache, AssetKind kind, const std::string& name,
                    Read read, Settle settle);
  // Whether loading that file now would nest file loads (a file that uses a file that uses
  // one, ...) deeper than kMaxNestedLoads; such a use is refused, each load recursing once.
  [[nodiscard]] bool WouldNestTooDeep(AssetKind kind, const std::string& name) const;
  static constexpr int kMaxNestedLoads = 64;
  // The entry already in the cache, or null; loads nothing.
  const Entry* Cached(AssetKind kind, const std::string& name) const;
  // Appends the errors of that file and, once each, of every file it used (also those it
  // met while they were still loading). `seen` holds "folder/name" keys.
  void CollectErrors(AssetKind kind, const std::string& name, std::set<std::string>& seen,
                     std::vector<std::string>& out) const;
  [[nodiscard]] std::vector<std::string> ErrorsOf(AssetKind kind, const std::string& name) const;
  // Builds the scene inert and discards it; the error lines of the scene and what it uses.
  std::vector<std::string> SceneErrors(const std::string& name);
  // The scene's document; false with the error lines when it is not in the index or unreadable.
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
  int nestedLoads_ = 0;  // template and config files being read at this moment
};

}  // namespace mf
