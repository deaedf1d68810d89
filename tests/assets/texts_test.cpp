// Every text a player reads on a shipped panel comes from the language tables: each label of
// the templates and scenes carries a text key that all four tables hold, so cycling the
// language changes it. Numbers, icons and the texts the game writes at run time are the
// listed exceptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mf::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = MF_SOURCE_DIR "/assets";
const char* const kLanguages[] = {"EN", "FR", "DE", "ES"};

// Texts a label shows as they stand; each is a placeholder the game overwrites, or a glyph.
const std::map<std::string, std::string> kAsTheyStand = {
    {"x2", "an offer's effect, written as \"x\" + amount"},
    {"+30s", "an offer's duration, written as \"+\" + seconds + \"s\""},
    {"Lv 1", "a permanent upgrade's level, written as \"Lv N\""},
    {"Stage 1", "the stage counter, written from its own key and the stage number"},
    {"v", "the kit panel's version line, written by the kit"},
    {"X", "the close glyph of the upgrades window"},
};
// Panels no player sees.
const std::set<std::string> kUnread = {"DebugCanvas.json"};

json Read(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

// No letters at all: numbers, signs and icon glyphs.
bool IsNumberOrGlyph(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
}

struct Label {
  std::string where;  // file and entity path
  std::string text;
  std::string key;    // empty when the label has no key
};

// A label's text or key as written, or, written {"param": NAME}, as `params` (a placement's, then
// the template's declared defaults) give it.
std::string Given(const json& c, const char* field, const json& params, const json& defaults) {
  auto it = c.find(field);
  if (it == c.end()) return "";
  if (it->is_object() && it->contains("param")) {
    const std::string name = (*it)["param"].get<std::string>();
    const json& from = params.contains(name) ? params : defaults;
    return from.value(name, "");
  }
  return it->get<std::string>();
}

// The labels of one entity's components.
void LabelsOf(const json& comps, const std::string& here, const json& params, const json& defaults,
              std::vector<Label>& out) {
  std::string key;
  for (const json& c : comps)
    if (c.value("type", "") == "I18nText") key = Given(c, "key", params, defaults);
  for (const json& c : comps)
    if (c.value("type", "") == "Text") out.push_back({here, Given(c, "text", params, defaults), key});
}

// The labels whose text or key a template takes from its parameters, as a placement's
// `params` give them.
void PlacedParamLabels(const json& node, const std::string& here, std::vector<Label>& out) {
  const fs::path file = kAssets / "templates" / (node["template"].get<std::string>() + ".json");
  if (!node.contains("params") || !fs::exists(file)) return;
  const json t = Read(file);
  const json defaults = t.value("params", json::object());
  const auto walk = [&](const auto& self, const json& e) -> void {
    if (!e.is_object()) return;
    if (auto comps = e.find("components"); comps != e.end() && comps->is_array()) {
      const bool fromParams = std::any_of(comps->begin(), comps->end(), [](const json& c) {
        return c.value("type", "") == "Text" && c.contains("text") && c["text"].is_object();
      });
      if (fromParams) LabelsOf(*comps, here + " params", node["params"], defaults, out);
    }
    if (auto ch = e.find("children"); ch != e.end() && ch->is_array())
      for (const json& c : *ch) self(self, c);
  };
  walk(walk, t);
}

// Labels of an entity tree (templates and scene entities alike) and of scene overrides.
void Collect(const json& node, const std::string& where, std::vector<Label>& out,
             const json& defaults = json::object()) {
  if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) Collect(node[i], where + "[" + std::to_string(i) + "]", out, defaults);
    return;
  }
  if (!node.is_object()) return;
  const std::string here = node.contains("name") ? where + "/" + node["name"].get<std::string>() : where;
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
    LabelsOf(*comps, here, json::object(), defaults, out);
  if (node.contains("template") && node["template"].is_string()) PlacedParamLabels(node, here, out);
  // A scene or template override that sets a label's text puts a text on screen no key covers,
  // unless the same change gives the label its key (a placed row's title).
  if (auto set = node.find("set"); set != node.end() && set->is_object())
    for (const auto& [path, byType] : set->items())
      if (auto t = byType.find("Text"); t != byType.end() && t->contains("text")) {
        const auto k = byType.find("I18nText");
        const std::string key = k != byType.end() && k->contains("key") ? (*k)["key"].get<std::string>() : "";
        out.push_back({here + " set " + path, (*t)["text"].get<std::string>(), key});
      }
  for (const auto& [name, child] : node.items())
    if (name != "components" && name != "set" && name != "params") Collect(child, here, out, defaults);
}

std::vector<Label> ShippedLabels() {
  std::vector<Label> labels;
  for (const char* folder : {"templates", "scenes"})
    for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
      if (entry.path().extension() != ".json" || kUnread.count(entry.path().filename().string())) continue;
      const json doc = Read(entry.path());
      const json defaults = doc.is_object() && !doc.contains("template") ? doc.value("params", json::object())
                                                                          : json::object();
      Collect(doc, std::string(folder) + "/" + entry.path().filename().string(), labels, defaults);
    }
  return labels;
}

TEST(ShippedTexts, EveryReadLabelHasAKeyEveryTableHolds) {
  std::map<std::string, json> tables;
  for (const char* code : kLanguages) tables[code] = Read(kAssets / "i18n" / (std::string(code) + ".json"));
  const std::vector<Label> labels = ShippedLabels();
  ASSERT_FALSE(labels.empty());
  int keyed = 0;
  for (const Label& l : labels) {
    if (!l.key.empty()) {
      ++keyed;
      EXPECT_EQ(tables["EN"].value(l.key, ""), l.text) << l.where << ": the English table differs from the label";
      for (const auto& [code, table] : tables)
        EXPECT_TRUE(table.contains(l.key)) << l.where << ": " << code << " has no \"" << l.key << "\"";
      continue;
    }
    if (l.text.empty() || IsNumberOrGlyph(l.text) || kAsTheyStand.count(l.text)) continue;
    ADD_FAILURE() << l.where << ": \"" << l.text << "\" has no text key";
  }
  EXPECT_GT(keyed, 0);
}

// The tables hold the same keys, each with a text of its own language.
TEST(ShippedTexts, TablesHoldTheSameKeys) {
  const json en = Read(kAssets / "i18n" / "EN.json");
  for (const char* code : kLanguages) {
    const json table = Read(kAssets / "i18n" / (std::string(code) + ".json"));
    for (const auto& [key, text] : en.items()) {
      EXPECT_TRUE(table.contains(key)) << code << " lacks " << key;
      EXPECT_FALSE(table.value(key, "").empty()) << code << " " << key;
    }
    for (const auto& [key, text] : table.items()) EXPECT_TRUE(en.contains(key)) << code << " has an extra " << key;
  }
}

}  // namespace
}  // namespace mf::test
