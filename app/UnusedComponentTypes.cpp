#include "app/UnusedComponentTypes.h"

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/TypeInfo.h"

namespace mf {
namespace {

using nlohmann::json;

// Every "type" of a component anywhere in the document (entities, children, placements' changes
// name types too, but only as keys, so they place nothing).
void Collect(const json& j, std::set<std::string>& placed) {
  if (j.is_array()) {
    for (const json& v : j) Collect(v, placed);
    return;
  }
  if (!j.is_object()) return;
  if (auto comps = j.find("components"); comps != j.end() && comps->is_array())
    for (const json& c : *comps)
      if (c.is_object() && c.contains("type") && c["type"].is_string()) placed.insert(c["type"].get<std::string>());
  for (const auto& [key, value] : j.items())
    if (key != "components") Collect(value, placed);
}

}  // namespace

std::vector<std::string> UnusedComponentTypes(const std::filesystem::path& assetsDir) {
  std::set<std::string> placed;
  for (const char* folder : {"scenes", "templates"}) {
    const std::filesystem::path dir = assetsDir / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      const json doc = json::parse(in, nullptr, /*allow_exceptions=*/false);
      if (!doc.is_discarded()) Collect(doc, placed);
    }
  }
  // A base of a placed type (Weapon under ProjectileWeapon) is placed with it.
  std::set<std::string> bases;
  for (const TypeInfo* t : TypeRegistry::Get().All())
    if (placed.count(t->name))
      for (const TypeInfo* b = t->Base(); b; b = b->Base()) bases.insert(b->name);
  std::vector<std::string> unused;
  for (const TypeInfo* t : TypeRegistry::Get().All())
    if (t->kind == TypeKind::Component && t->registered && t->create && !placed.count(t->name) &&
        !bases.count(t->name))
      unused.push_back(t->name);
  std::sort(unused.begin(), unused.end());
  return unused;
}

}  // namespace mf
