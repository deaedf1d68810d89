#include "platform/data/AssetDatabase.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/data/AssetLoader.h"
#include "platform/data/JsonFile.h"
#include "platform/log/Log.h"

namespace mf {

namespace fs = std::filesystem;

AssetDatabase::AssetDatabase(fs::path assetsDir, Log& log, World& world)
    : assetsDir_(std::move(assetsDir)), log_(log), world_(world), index_(assetsDir_) {}

AssetDatabase::~AssetDatabase() = default;

bool AssetDatabase::SceneExists(std::string_view name) const { return index_.Find(AssetKind::Scene, name); }
bool AssetDatabase::TemplateExists(std::string_view name) const { return index_.Find(AssetKind::Template, name); }
bool AssetDatabase::ConfigExists(std::string_view name) const { return index_.Find(AssetKind::Config, name); }
std::vector<std::string> AssetDatabase::SceneNames() const { return index_.Names(AssetKind::Scene); }
std::vector<std::string> AssetDatabase::TemplateNames() const { return index_.Names(AssetKind::Template); }
std::vector<std::string> AssetDatabase::ConfigNames() const { return index_.Names(AssetKind::Config); }

std::vector<std::string> AssetDatabase::CheckScene(const nlohmann::json& doc, const std::string& display) {
  AssetLoader loader(*this, world_, display, /*inert=*/true);
  const std::vector<Entity*> roots = loader.ReadScene(doc);
  loader.Finish();
  world_.DiscardBuild(roots);  // inert and unreferenced: gone at once, without a callback
  return loader.errors();
}

bool AssetDatabase::ReadSceneFile(const std::string& name, nlohmann::json& doc, std::string& display,
                                  std::vector<std::string>& errors) {
  const fs::path* file = index_.Find(AssetKind::Scene, name);
  if (!file) {
    errors.push_back("no scene named \"" + name + "\" in " + (assetsDir_ / "scenes").string());
    return false;
  }
  display = AssetIndex::DisplayName(AssetKind::Scene, *file);
  std::string syntax;
  if (JsonFile::Read(*file, doc, syntax)) return true;
  errors.push_back(AssetLoader::Format(display, "", syntax));
  return false;
}

void AssetDatabase::ReportSceneErrors(const std::string& name, const std::vector<std::string>& errors) {
  for (const std::string& line : errors) log_.Error(line);
  log_.Error("scene \"" + name + "\" was not loaded: " + std::to_string(errors.size()) + " error(s)");
}

// A dry run as inert entities, before the world lets go of the current scene: a broken
// scene never has live entities, not even asleep ones, and the current scene stays.
bool AssetDatabase::CheckSceneLoads(const std::string& name) {
  nlohmann::json doc;
  std::string display;
  std::vector<std::string> errors;
  if (ReadSceneFile(name, doc, display, errors)) errors = CheckScene(doc, display);
  if (errors.empty()) return true;
  ReportSceneErrors(name, errors);
  return false;
}

bool AssetDatabase::BuildScene(const std::string& name) {
  nlohmann::json doc;
  std::string display;
  std::vector<std::string> errors;
  // World::LoadSceneNow checked the file first; built asleep, a refused build is discarded
  // before anything ran.
  ReadSceneFile(name, doc, display, errors);
  std::vector<Entity*> roots;
  if (errors.empty()) {
    world_.BeginBuild();
    AssetLoader loader(*this, world_, display, /*inert=*/false);
    roots = loader.ReadScene(doc);
    loader.Finish();
    errors = loader.errors();
    if (!errors.empty()) {
      world_.DiscardBuild(roots);
      roots.clear();
    }
    world_.EndBuild(roots);
  }
  if (errors.empty()) return true;
  ReportSceneErrors(name, errors);
  return false;
}

// Loads a template or config file into its cache entry once; the entry is in the cache
// before its fields are read, so files that refer to each other stop.
template <class Entry, class Read>
const Entry* AssetDatabase::LoadCached(std::map<std::string, Entry, std::less<>>& cache, AssetKind kind,
                                       const std::string& name, Read read) {
  if (auto it = cache.find(name); it != cache.end()) return &it->second;
  const fs::path* file = index_.Find(kind, name);
  if (!file) return nullptr;
  Entry& entry = cache[name];
  const std::string display = AssetIndex::DisplayName(kind, *file);
  nlohmann::json doc;
  std::string syntax;
  if (!JsonFile::Read(*file, doc, syntax)) {
    entry.errors.push_back(AssetLoader::Format(display, "", syntax));
  } else {
    AssetLoader loader(*this, world_, display, /*inert=*/true);
    read(loader, doc, entry);
    loader.Finish();
    entry.errors = loader.errors();
  }
  return &entry;
}

const AssetDatabase::TemplateEntry* AssetDatabase::TemplateFor(const std::string& name) {
  return LoadCached(templates_, AssetKind::Template, name, [&](AssetLoader& l, const nlohmann::json& doc, TemplateEntry& e) {
    e.root = l.ReadTemplate(doc, name);
  });
}

const AssetDatabase::ConfigEntry* AssetDatabase::ConfigFor(const std::string& name) {
  return LoadCached(configs_, AssetKind::Config, name, [&](AssetLoader& l, const nlohmann::json& doc, ConfigEntry& e) {
    e.object = l.ReadConfig(doc, name);
  });
}

void AssetDatabase::LogOnce(const std::vector<std::string>& errors, bool& logged) {
  if (logged) return;
  logged = true;
  for (const std::string& line : errors) log_.Error(line);
}

Entity* AssetDatabase::Template(const std::string& name) {
  const TemplateEntry* entry = TemplateFor(name);
  if (!entry) {
    log_.Error("no template named \"" + name + "\"");
    return nullptr;
  }
  if (!entry->errors.empty()) {
    LogOnce(entry->errors, templates_.find(name)->second.logged);
    return nullptr;
  }
  return entry->root.get();
}

ConfigAsset* AssetDatabase::Config(const std::string& name) {
  const ConfigEntry* entry = ConfigFor(name);
  if (!entry) {
    log_.Error("no config asset named \"" + name + "\"");
    return nullptr;
  }
  if (!entry->errors.empty()) {
    LogOnce(entry->errors, configs_.find(name)->second.logged);
    return nullptr;
  }
  return entry->object.get();
}

std::vector<std::string> AssetDatabase::CheckAll() {
  std::vector<std::string> all;
  auto add = [&all](const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if (std::find(all.begin(), all.end(), l) == all.end()) all.push_back(l);
  };
  for (const std::string& name : SceneNames()) {
    const fs::path* file = index_.Find(AssetKind::Scene, name);
    const std::string display = AssetIndex::DisplayName(AssetKind::Scene, *file);
    nlohmann::json doc;
    std::string syntax;
    if (!JsonFile::Read(*file, doc, syntax))
      add({AssetLoader::Format(display, "", syntax)});
    else
      add(CheckScene(doc, display));
  }
  for (const std::string& name : TemplateNames()) add(TemplateFor(name)->errors);
  for (const std::string& name : ConfigNames()) add(ConfigFor(name)->errors);
  return all;
}

}  // namespace mf
