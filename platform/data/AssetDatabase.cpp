/*
 * Turns asset names into entities and config objects: a name is looked up in the index, its JSON
 * file is parsed, an AssetLoader builds from it, and the error lines decide whether the result is
 * kept. Scenes are read anew on each request, first inert as a dry run and later live. Templates
 * and configs pass through LoadCached once and stay in the two maps, broken ones included. Loading
 * one file can lead to loading others, so the cache entries and nestedLoads_ are shared by all
 * loads in progress. Errors found late in such a web are gathered by following the recorded uses.
 */
#include "platform/data/AssetDatabase.h"

#include <algorithm>

#include "platform/core/TypeInfo.h"
#include "platform/core/World.h"
#include "platform/data/AssetLoader.h"
#include "platform/data/JsonFile.h"
#include "platform/log/Log.h"

namespace mf {

namespace fs = std::filesystem;

namespace {
// Searches depth first, the entity itself included, and stops at the first match. Children are
// visited whether or not they are active.
bool Holds(const Entity& e, const TypeInfo& type) {
  if (e.GetComponentOfType(type)) return true;
  return std::any_of(e.children().begin(), e.children().end(), [&](const Entity* c) { return Holds(*c, type); });
}
}  // namespace

// index_ reads the member assetsDir_, since the parameter has been moved from by then. This relies
// on assetsDir_ being declared before index_.
AssetDatabase::AssetDatabase(fs::path assetsDir, Log& log, World& world)
    : assetsDir_(std::move(assetsDir)), log_(log), world_(world), index_(assetsDir_) {}

AssetDatabase::~AssetDatabase() = default;

// These three ask only the index, so true means the name was found by the scan, not that the file
// still exists or parses.
bool AssetDatabase::SceneExists(std::string_view name) const { return index_.Find(AssetKind::Scene, name); }
bool AssetDatabase::TemplateExists(std::string_view name) const { return index_.Find(AssetKind::Template, name); }
bool AssetDatabase::ConfigExists(std::string_view name) const { return index_.Find(AssetKind::Config, name); }
std::vector<std::string> AssetDatabase::SceneNames() const { return index_.Names(AssetKind::Scene); }
std::vector<std::string> AssetDatabase::TemplateNames() const { return index_.Names(AssetKind::Template); }
std::vector<std::string> AssetDatabase::ConfigNames() const { return index_.Names(AssetKind::Config); }

namespace {
// Whatever goes wrong while reading ends as an error line of the file.
void ReadSceneWith(AssetLoader& loader, const nlohmann::json& doc) {
  // Finish is inside the try as well, so callers need only look at the loader's errors. BuildScene
  // counts on this to reach its EndBuild after a failed read.
  try {
    loader.ReadScene(doc);
    loader.Finish();
  } catch (const std::exception& e) {
    loader.Error("", std::string("could not be loaded: ") + e.what());
  }
}
}  // namespace

std::vector<std::string> AssetDatabase::SceneErrors(const std::string& name) { return InspectScene(name, nullptr); }

std::vector<std::string> AssetDatabase::InspectScene(
    const std::string& name, const std::function<void(const std::vector<Entity*>& roots)>& visit) {
  nlohmann::json doc;
  std::string display;
  std::vector<std::string> errors;
  if (!ReadSceneFile(name, doc, display, errors)) return errors;
  AssetLoader loader(*this, world_, display, /*inert=*/true);
  ReadSceneWith(loader, doc);
  // SceneErrors passes no visitor, and calling an empty std::function would throw. A scene with
  // errors is not shown to the visitor, but its roots are still discarded below.
  if (visit && loader.errors().empty()) visit(loader.roots());
  world_.DiscardBuild(loader.roots());  // inert and unreferenced: gone at once, without a callback
  return loader.errors();
}

bool AssetDatabase::ReadSceneFile(const std::string& name, nlohmann::json& doc, std::string& display,
                                  std::vector<std::string>& errors) {
  const fs::path* file = index_.Find(AssetKind::Scene, name);
  if (!file) {
    errors.push_back("no scene named \"" + name + "\" in " + (assetsDir_ / "scenes").string());
    return false;
  }
  // Set before parsing, so that a syntax error can already be reported under this name. For an
  // unknown scene it stays as the caller left it.
  display = AssetIndex::DisplayName(AssetKind::Scene, *file);
  JsonError bad;
  if (JsonFile::Read(*file, doc, bad)) return true;
  errors.push_back(AssetLoader::Format(display, bad.pointer, bad.message));
  return false;
}

void AssetDatabase::ReportSceneErrors(const std::string& name, const std::vector<std::string>& errors) {
  for (const std::string& line : errors) log_.Error(line);
  // The summary follows the details: two errors give three log lines, the last ending in "2
  // error(s)".
  log_.Error("scene \"" + name + "\" was not loaded: " + std::to_string(errors.size()) + " error(s)");
}

// A dry run as inert entities, before the world lets go of the current scene: a broken
// scene never has live entities, not even asleep ones, and the current scene stays.
bool AssetDatabase::CheckSceneLoads(const std::string& name) {
  const std::vector<std::string> errors = SceneErrors(name);
  if (errors.empty()) return true;
  ReportSceneErrors(name, errors);
  return false;
}

// The search runs inside the visit because the roots are destroyed right after it; only the flag
// gets out. False can mean either absent or broken, and only the broken case is logged.
bool AssetDatabase::SceneHolds(const std::string& name, const TypeInfo& type) {
  bool holds = false;
  const std::vector<std::string> errors = InspectScene(name, [&](const std::vector<Entity*>& roots) {
    holds = std::any_of(roots.begin(), roots.end(), [&](const Entity* r) { return Holds(*r, type); });
  });
  if (!errors.empty()) ReportSceneErrors(name, errors);
  return holds && errors.empty();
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
    // Live entities need a build in progress to stay asleep while their fields and references are
    // set. The world counts builds, so each BeginBuild must meet its EndBuild on the refused path
    // too.
    world_.BeginBuild();
    AssetLoader loader(*this, world_, display, /*inert=*/false);
    ReadSceneWith(loader, doc);
    // Copied out because the loader ends with this block.
    roots = loader.roots();
    errors = loader.errors();
    if (!errors.empty()) {
      world_.DiscardBuild(roots);
      // The discarded entities are deleted, so EndBuild must get an empty list instead of dangling
      // pointers.
      roots.clear();
    }
    world_.EndBuild(roots);
  }
  if (errors.empty()) return true;
  ReportSceneErrors(name, errors);
  return false;
}

// Loads a template or config file into its cache entry once; the entry is in the cache
// (marked loading) before its fields are read, so files that refer to each other stop.
// Whatever goes wrong ends as errors of the entry; `settle` then leaves it holding what it
// made or why not, never both and never neither.
template <class EntryT, class Read, class Settle>
EntryT* AssetDatabase::LoadCached(std::map<std::string, EntryT, std::less<>>& cache, AssetKind kind,
                                 const std::string& name, Read read, Settle settle) {
  // A hit is returned in whatever state it is: finished, broken or still loading. A broken file is
  // therefore not read again, and a file that reaches itself gets its own unfinished entry instead
  // of recursing.
  if (auto it = cache.find(name); it != cache.end()) return &it->second;
  const fs::path* file = index_.Find(kind, name);
  if (!file) return nullptr;
  // Nested loads may add to this same map while the reference is in use; std::map never moves its
  // elements, so it stays valid.
  EntryT& entry = cache[name];
  entry.loading = true;
  // Counts the loads now on the stack: when A uses B and B uses C, it reads 3 while C is read, and
  // falls back to 0 once A is done.
  ++nestedLoads_;
  const std::string display = AssetIndex::DisplayName(kind, *file);
  nlohmann::json doc;
  JsonError bad;
  if (!JsonFile::Read(*file, doc, bad)) {
    entry.errors.push_back(AssetLoader::Format(display, bad.pointer, bad.message));
    entry.ownErrors = true;
  } else {
    AssetLoader loader(*this, world_, display, /*inert=*/true);
    try {
      read(loader, doc, entry);
      loader.Finish();
    } catch (const std::exception& e) {
      loader.Error("", std::string("could not be loaded: ") + e.what());
    }
    entry.errors = loader.errors();
    entry.uses = loader.uses();
    entry.ownErrors = loader.hasOwnErrors();
  }
  // Runs for unreadable files too, and while the entry is still marked loading.
  settle(entry, display);
  entry.loading = false;
  --nestedLoads_;
  return &entry;
}

const AssetDatabase::TemplateEntry* AssetDatabase::TemplateFor(const std::string& name) {
  auto read = [&](AssetLoader& l, const nlohmann::json& doc, TemplateEntry& e) {
    // Known before its contents are read: they may use it.
    e.group = AssetLoader::IsSceneTemplate(doc);
    // The loader gets the address of the entry's own list, which is how the roots arrive there;
    // read assigns them nowhere else.
    l.PublishRootsTo(&e.roots);
    l.ReadTemplate(doc, name, &e.params, &e.paramUses);
  };
  auto settle = [&](TemplateEntry& e, const std::string& display) {
    // A scene template with an empty list is valid, while an ordinary template without a root is
    // an error.
    if (e.errors.empty() && e.roots.empty() && !e.group) {
      e.errors.push_back(display + ": could not be loaded");
      e.ownErrors = true;
    }
    // Sound itself but using a broken file, it keeps its roots: placements of it can still
    // be verified, though nothing copies it for the game (ErrorsOf is not empty).
    if (!e.ownErrors) return;
    // A broken template keeps nothing: what points at it reads absent.
    std::vector<Entity*> made;
    for (const Ref<Entity>& r : e.roots)
      if (r) made.push_back(r.get());
    world_.DiscardBuild(made);
    e.roots.clear();
  };
  return LoadCached(templates_, AssetKind::Template, name, read, settle);
}

const AssetDatabase::ConfigEntry* AssetDatabase::ConfigFor(const std::string& name) {
  auto read = [&](AssetLoader& l, const nlohmann::json& doc, ConfigEntry& e) { e.object = l.ReadConfig(doc, name); };
  auto settle = [](ConfigEntry& e, const std::string& display) {
    if (e.errors.empty() && !e.object) {
      e.errors.push_back(display + ": could not be loaded");
      e.ownErrors = true;
    }
    // Stricter than for templates: an error that came only from a used file also drops the object.
    if (!e.errors.empty()) e.object.reset();
  };
  return LoadCached(configs_, AssetKind::Config, name, read, settle);
}

bool AssetDatabase::WouldNestTooDeep(AssetKind kind, const std::string& name) const {
  // With 64 loads in progress a new file is refused, but a cached one is still allowed because it
  // costs no further recursion.
  return nestedLoads_ >= kMaxNestedLoads && !Cached(kind, name);
}

const AssetDatabase::Entry* AssetDatabase::Cached(AssetKind kind, const std::string& name) const {
  if (kind == AssetKind::Template) {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
  }
  if (kind == AssetKind::Config) {
    auto it = configs_.find(name);
    return it == configs_.end() ? nullptr : &it->second;
  }
  // Scenes are not cached, so they end here.
  return nullptr;
}

void AssetDatabase::CollectErrors(AssetKind kind, const std::string& name, std::set<std::string>& seen,
                                  std::vector<std::string>& out) const {
  // Marking the file before following its uses ends cycles: A, B, then A again stops here. The
  // folder is part of the key because a template and a config may share a name.
  if (!seen.insert(std::string(AssetIndex::Folder(kind)) + "/" + name).second) return;
  const Entry* entry = Cached(kind, name);
  if (!entry) return;
  for (const std::string& line : entry->errors)
    if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
  // The stored errors alone can be incomplete. If A uses B and B uses A, B finishes while A is
  // still loading and misses what A reports later; walking the uses finds it.
  for (const auto& [k, n] : entry->uses) CollectErrors(k, n, seen, out);
}

std::vector<std::string> AssetDatabase::ErrorsOf(AssetKind kind, const std::string& name) const {
  std::set<std::string> seen;
  std::vector<std::string> out;
  CollectErrors(kind, name, seen, out);
  return out;
}

void AssetDatabase::LogOnce(const std::vector<std::string>& errors, bool& logged) {
  if (logged) return;
  // The flag lives in the cache entry, so repeated requests for the same broken asset log its
  // lines once.
  logged = true;
  for (const std::string& line : errors) log_.Error(line);
}

Entity* AssetDatabase::Template(const std::string& name) {
  const TemplateEntry* entry = TemplateFor(name);
  if (!entry) {
    log_.Error("no template named \"" + name + "\"");
    return nullptr;
  }
  if (const std::vector<std::string> errors = ErrorsOf(AssetKind::Template, name); !errors.empty()) {
    // The entry pointer is const, so the flag is reached through the map. The find cannot miss,
    // because the entry came from there.
    LogOnce(errors, templates_.find(name)->second.logged);
    return nullptr;
  }
  if (entry->group || entry->roots.empty()) {
    log_.Error("template \"" + name + "\" is a scene template (a list of roots): it is placed in scenes, not copied");
    return nullptr;
  }
  return entry->roots.front().get();
}

std::vector<Entity*> AssetDatabase::TemplateRoots(const std::string& name) {
  const TemplateEntry* entry = TemplateFor(name);
  std::vector<Entity*> roots;
  // Scene templates pass here, unlike in Template, and a missing or broken one gives an empty
  // list.
  if (!entry || !ErrorsOf(AssetKind::Template, name).empty()) return roots;
  for (const Ref<Entity>& r : entry->roots)
    if (r) roots.push_back(r.get());
  return roots;
}

bool AssetDatabase::IsSceneTemplate(const std::string& name) {
  const TemplateEntry* entry = TemplateFor(name);
  // Loads the file if needed. The answer can be true for a broken scene template, since group is
  // set before the contents are read and is not reset.
  return entry && entry->group;
}

ConfigAsset* AssetDatabase::Config(const std::string& name) {
  const ConfigEntry* entry = ConfigFor(name);
  if (!entry) {
    log_.Error("no config asset named \"" + name + "\"");
    return nullptr;
  }
  if (const std::vector<std::string> errors = ErrorsOf(AssetKind::Config, name); !errors.empty()) {
    LogOnce(errors, configs_.find(name)->second.logged);
    return nullptr;
  }
  return entry->object.get();
}

std::vector<std::string> AssetDatabase::CheckAll() {
  std::vector<std::string> all;
  // A broken template's lines also turn up in the files that use it, so repeats are dropped.
  auto add = [&all](const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if (std::find(all.begin(), all.end(), l) == all.end()) all.push_back(l);
  };
  for (const std::string& name : SceneNames()) add(SceneErrors(name));
  // The entry's stored errors are enough here, without following uses, because these loops visit
  // every template and config of the index. The names come from that index, so the result is not
  // null.
  for (const std::string& name : TemplateNames()) add(TemplateFor(name)->errors);
  for (const std::string& name : ConfigNames()) add(ConfigFor(name)->errors);
  return all;
}

}  // namespace mf
