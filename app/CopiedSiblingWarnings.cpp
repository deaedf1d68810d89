/*
 * Looks through the designer JSON for large sibling entities with the same structure.
 * CopiedSiblingWarnings passes each document's entities to Walk, which groups siblings by the text
 * Shape makes of them and then descends into their children with a growing path. Names and field
 * values play no part in the grouping.
 */
#include "app/CopiedSiblingWarnings.h"

#include <algorithm>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

namespace mf {
namespace {

using nlohmann::json;

// Counts leaves only: {"a": 1, "b": [2, 3]} gives 3, and an empty object or array gives 0.
size_t CountValues(const json& j) {
  if (j.is_object() || j.is_array()) {
    size_t n = 0;
    for (const json& v : j) n += CountValues(v);
    return n;
  }
  return 1;
}

// An object with a "template" key is a placement, which already shares its content, so it is left
// out of shapes and groups.
bool IsEntity(const json& e) { return e.is_object() && !e.contains("template"); }

// Component types and, in order, the shapes of the children written out in place.
std::string Shape(const json& e) {
  // Components A and B with one child that has C give "(A,B,[(C,[])])". The brackets keep a
  // child's types apart from its parent's.
  std::string s = "(";
  if (auto c = e.find("components"); c != e.end() && c->is_array())
    for (const json& comp : *c)
      if (comp.is_object() && comp.contains("type") && comp["type"].is_string()) s += comp["type"].get<std::string>() + ",";
  s += "[";
  if (auto ch = e.find("children"); ch != e.end() && ch->is_array())
    for (const json& child : *ch)
      if (IsEntity(child)) s += Shape(child);
  return s + "])";
}

std::string NameOf(const json& e) {
  auto n = e.find("name");
  return n != e.end() && n->is_string() ? n->get<std::string>() : "?";
}

void Walk(const json& list, const std::string& parent, const std::string& file, std::vector<std::string>& out) {
  if (!list.is_array()) return;
  std::map<std::string, std::vector<const json*>> groups;
  // The map sorts by shape text, so this list keeps the order of first appearance for the
  // warnings.
  std::vector<std::string> order;
  for (const json& e : list) {
    if (!IsEntity(e)) continue;
    const std::string shape = Shape(e);
    if (!groups.count(shape)) order.push_back(shape);
    groups[shape].push_back(&e);
  }
  for (const std::string& shape : order) {
    const std::vector<const json*>& g = groups[shape];
    if (g.size() < 2) continue;
    size_t smallest = SIZE_MAX;
    std::string names;
    for (const json* e : g) {
      // The smallest copy decides: siblings of 250 and 180 values stay below the limit of 200 as a
      // group and are not told.
      smallest = std::min(smallest, CountValues(*e));
      names += (names.empty() ? "" : ", ") + NameOf(*e);
    }
    if (smallest <= kCopiedSiblingValues) continue;
    out.push_back(file + ": " + (parent.empty() ? "(roots)" : parent) + ": warning: " + std::to_string(g.size()) +
                  " same-shape siblings (" + names + ") of " + std::to_string(smallest) +
                  " or more JSON values each: make one a template and place it with \"set\"");
  }
  // A placement's own children are written out in place too.
  for (const json& e : list) {
    if (!e.is_object()) continue;
    // Reading a missing key of a const json is not allowed. The earlier tests ensure "template" is
    // there, since an object that is not an entity must have it.
    const std::string name =
        IsEntity(e) || e.contains("name") || !e["template"].is_string() ? NameOf(e) : e["template"].get<std::string>();
    const std::string path = parent.empty() ? name : parent + "/" + name;
    if (auto ch = e.find("children"); ch != e.end()) Walk(*ch, path, file, out);
  }
}

}  // namespace

std::vector<std::string> CopiedSiblingWarnings(const std::filesystem::path& assetsDir) {
  std::vector<std::string> out;
  for (const char* folder : {"templates", "scenes"}) {
    const std::filesystem::path dir = assetsDir / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the warnings come out the same each time.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
      std::ifstream in(path);
      const json doc = json::parse(in, nullptr, /*allow_exceptions=*/false);
      if (doc.is_discarded() || !doc.is_object()) continue;  // reported by the check itself
      const std::string file = std::string(folder) + "/" + path.filename().string();
      if (doc.contains("entities")) Walk(doc["entities"], "", file, out);
      else Walk(json::array({doc}), "", file, out);
    }
  }
  return out;
}

}  // namespace mf
