/*
 * Builds the language tables from a folder of JSON files, one language per file. Load lists and
 * sorts the files, checks each name, lays the language's own texts over the base texts, then adds
 * the flag. The readers report a bad file by adding to the shared problem list and returning an
 * empty result or false, so Load can go on with the next language.
 */
#include "kit/LanguageTables.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace mf {
namespace {

// An empty result means the problem is already on the list, so callers just return without adding
// a second entry.
std::optional<nlohmann::json> ReadJson(const fs::path& p, std::vector<std::string>& problems) {
  // A folder opens as a stream on Linux, and reading it throws: only plain files are read.
  std::error_code ec;
  std::ifstream in;
  if (fs::is_regular_file(p, ec)) in.open(p, std::ios::binary);
  if (!in) {
    problems.push_back(p.string() + ": cannot be read");
    return std::nullopt;
  }
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), {});
  } catch (const std::ios_base::failure&) {
    problems.push_back(p.string() + ": cannot be read");
    return std::nullopt;
  }
  // The false turns parse exceptions off; bad input, an empty text included, comes back as a
  // discarded value instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    problems.push_back(p.string() + ": not valid JSON");
    return std::nullopt;
  }
  return j;
}

// A text table: a JSON object whose every value is a string.
bool ReadTexts(const fs::path& p, std::map<std::string, std::string>& out, std::vector<std::string>& problems) {
  auto j = ReadJson(p, problems);
  if (!j) return false;
  if (!j->is_object()) {
    problems.push_back(p.string() + ": expected an object of text keys to texts");
    return false;
  }
  // Every value is checked before one is copied, so a file with a single bad entry leaves `out` as
  // it was.
  for (const auto& [key, value] : j->items()) {
    if (!value.is_string()) {
      problems.push_back(p.string() + ": /" + key + ": expected a text, found " + value.type_name());
      return false;
    }
  }
  // Assignment overwrites, which lets a language's own text win over the base text already in
  // `out`. Base {"a": "1", "b": "2"} under own {"a": "3"} gives a = "3", b = "2".
  for (const auto& [key, value] : j->items()) out[key] = value.get<std::string>();
  return true;
}

// Takes "#rrggbb" or "#rrggbbaa"; `c` is written only on success.
bool HexColor(const nlohmann::json& j, Color& c) {
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // The fourth value stays 1, fully opaque, when the text has no alpha pair.
  float v[4] = {1, 1, 1, 1};
  // Seven characters give pairs at 1, 3 and 5; nine add the alpha pair at 7.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const std::string part = s.substr(1 + i * 2, 2);
    // Needed before stoi, which would accept "+5", read "5g" as 5 and throw on "zz".
    if (!std::all_of(part.begin(), part.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
      return false;
    // "ff" becomes 255 / 255 = 1, "80" becomes 128 / 255, about 0.5.
    v[i] = float(std::stoi(part, nullptr, 16)) / 255.0f;
  }
  c = {v[0], v[1], v[2], v[3]};
  return true;
}

// {"direction": "vertical" | "horizontal", "stripes": ["#rrggbb", ...], "cross": "#rrggbb"}
std::optional<LanguageFlag> ReadFlag(const fs::path& p, std::vector<std::string>& problems) {
  auto j = ReadJson(p, problems);
  if (!j) return std::nullopt;
  // Returns nullopt so that each failed check can report and leave in one statement.
  auto bad = [&](const std::string& where, const std::string& what) {
    problems.push_back(p.string() + ": " + where + ": expected " + what);
    return std::nullopt;
  };
  if (!j->is_object()) return bad("/", "an object with direction, stripes and an optional cross");
  LanguageFlag f;
  // value() would throw on a direction that is not a text.
  const auto direction = j->find("direction");
  const std::string dir = direction != j->end() && direction->is_string() ? direction->get<std::string>() : "";
  if (dir != "vertical" && dir != "horizontal") return bad("/direction", "\"vertical\" or \"horizontal\"");
  f.vertical = dir == "vertical";
  const auto stripes = j->find("stripes");
  // The end test must come first, as the other two dereference the iterator.
  if (stripes == j->end() || !stripes->is_array() || stripes->empty()) return bad("/stripes", "a non-empty list of colours");
  for (size_t i = 0; i < stripes->size(); ++i) {
    Color c;
    if (!HexColor((*stripes)[i], c)) return bad("/stripes/" + std::to_string(i), "a colour \"#rrggbb\"");
    f.stripes.push_back(c);
  }
  // Leaving the cross out is fine, but one that is present and malformed, null included, rejects
  // the whole flag.
  if (auto cross = j->find("cross"); cross != j->end()) {
    Color c;
    if (!HexColor(*cross, c)) return bad("/cross", "a colour \"#rrggbb\"");
    f.cross = c;
  }
  return f;
}

}  // namespace

bool LanguageTables::IsCode(const std::string& name) {
  // The length test guards both index reads, and the casts matter because isupper is undefined for
  // negative char values.
  return name.size() == 2 && std::isupper(static_cast<unsigned char>(name[0])) &&
         std::isupper(static_cast<unsigned char>(name[1])) && name[0] <= 'Z' && name[1] <= 'Z';
}

std::vector<LanguageTable> LanguageTables::Load(const fs::path& assetsDir, std::vector<std::string>& problems) {
  const fs::path dir = assetsDir / kFolder;
  std::vector<fs::path> files;
  std::error_code ec;
  // Does not descend, so the base and flag folders are not taken for languages. With the error
  // code, a missing folder yields no tables instead of throwing.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified; sorting fixes the order in which the language button steps
  // through the tables.
  std::sort(files.begin(), files.end());
  std::vector<LanguageTable> tables;
  for (const fs::path& f : files) {
    LanguageTable t;
    t.code = f.stem().string();
    if (!IsCode(t.code)) {
      problems.push_back(f.string() + ": a language table is named by two capital letters (\"EN\", \"FR\")");
      continue;
    }
    const fs::path base = dir / kBaseFolder / f.filename();
    std::map<std::string, std::string> fallback;
    // A base file is optional, and a broken one is reported but costs only the fall-back texts.
    if (fs::exists(base, ec) && ReadTexts(base, fallback, problems)) t.texts = fallback;
    // The language's own file is required: if it fails, the table is dropped along with the base
    // texts already in it.
    if (!ReadTexts(f, t.texts, problems)) continue;
    const fs::path flag = dir / kFlagFolder / f.filename();
    // A bad flag leaves this empty and the table is still added with its texts.
    if (fs::exists(flag, ec)) t.flag = ReadFlag(flag, problems);
    tables.push_back(std::move(t));
  }
  return tables;
}

std::string LanguageTables::CodeOfSystemLanguage(const std::string& iso) {
  // Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  // English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  // Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
  // Romanian, Russian, Serbo-Croatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
  // Ukrainian, Vietnamese.
  static const std::map<std::string, std::string> kCodes = {
      {"af", "AF"}, {"ar", "AR"}, {"eu", "ES"}, {"be", "RU"}, {"bg", "BG"}, {"ca", "ES"}, {"zh", "ZH"},
      {"cs", "CS"}, {"da", "DA"}, {"nl", "NL"}, {"en", "EN"}, {"et", "ET"}, {"fo", "FO"}, {"fi", "FI"},
      {"fr", "FR"}, {"de", "DE"}, {"el", "EL"}, {"he", "IW"}, {"iw", "IW"}, {"hu", "HU"}, {"is", "IS"},
      {"id", "IN"}, {"in", "IN"}, {"it", "IT"}, {"ja", "JA"}, {"ko", "KO"}, {"lv", "LV"}, {"lt", "LT"},
      {"no", "NO"}, {"nb", "NO"}, {"nn", "NO"}, {"pl", "PL"}, {"pt", "PT"}, {"ro", "RO"}, {"ru", "RU"},
      {"sh", "SH"}, {"hr", "SH"}, {"sr", "SH"}, {"bs", "SH"}, {"sk", "SK"}, {"sl", "SL"}, {"es", "ES"},
      {"sv", "SV"}, {"th", "TH"}, {"tr", "TR"}, {"uk", "RU"}, {"vi", "VI"}};
  // The match is exact, so "en-US" or "FR" is not found. Several codes share one result, such as
  // "nb" and "nn" for NO, and the result may name a language without a table.
  const auto it = kCodes.find(iso);
  return it == kCodes.end() ? "EN" : it->second;
}

}  // namespace mf
