// The kit's languages: the tables and their checks, the language order, the first language
// of an install and the labels that follow the current language.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/Commands.h"
#include "kit/I18nText.h"
#include "kit/LanguageTables.h"
#include "platform/ui/TextCatalog.h"
#include "tests/kit/KitFixture.h"

namespace mf::test {
namespace {

using I18nManagerTest = KitTest;

// Builds a table in memory without a flag, so a test can choose codes and texts without files.
LanguageTable Table(const std::string& code, std::map<std::string, std::string> texts = {}) {
  LanguageTable t;
  t.code = code;
  t.texts = std::move(texts);
  return t;
}

// Creates missing folders and replaces an existing file. The stream is a temporary, so the file is
// closed and complete before the next statement reads it.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST_F(I18nManagerTest, TheLanguageTapWalksTheTablesInLoadOrder) {
  // The stored code and the current one are separate, because a stored code without a table reads
  // as EN.
  struct Case {
    std::vector<std::string> tables;
    std::string stored;
    std::string current;
    std::vector<std::string> taps;  // the language after each tap
  };
  // The next position wraps at the end of the list. From FR at position 1 of 3 the taps give 2, 0
  // and 1, so DE, EN, FR. A code that is not loaded counts as -1, so its first tap lands on
  // position 0.
  const Case cases[] = {
      {{"EN", "FR", "DE"}, "FR", "FR", {"DE", "EN", "FR"}},
      {{"FR", "DE"}, "XX", "EN", {"FR", "DE"}},  // not loaded: reads EN, position -1
      {{"EN"}, "EN", "EN", {"EN"}},
  };
  for (const Case& c : cases) {
    Relaunch();
    TestKit k = MakeFullKit();
    std::vector<LanguageTable> tables;
    for (const auto& code : c.tables) tables.push_back(Table(code));
    // Replaces the tables the kit loaded at its start, so the order walked is the one given in the
    // row.
    k.i18n->SetTables(std::move(tables));
    store().SetString("LANGUAGE1", c.stored);
    EXPECT_EQ(k.i18n->GetLanguage(), c.current);
    std::vector<std::string> seen;
    for (size_t i = 0; i < c.taps.size(); ++i) {
      k.i18n->NextLanguages();
      seen.push_back(k.i18n->GetLanguage());
    }
    EXPECT_EQ(seen, c.taps) << "stored " << c.stored;
  }
}

// An empty list has no next position to wrap to, so the tap must leave before changing the store
// or raising the event.
TEST_F(I18nManagerTest, WithoutTablesTheLanguageTapDoesNothing) {
  TestKit k = MakeFullKit();
  k.i18n->SetTables({});
  store().SetString("LANGUAGE1", "FR");
  int changes = 0;
  k.i18n->onLanguageChange.Add([&] { ++changes; });
  k.i18n->NextLanguages();
  EXPECT_EQ(store().GetString("LANGUAGE1"), "FR");
  EXPECT_EQ(changes, 0);
}

TEST_F(I18nManagerTest, AStoredCodeWithoutATableShowsTheEnglishFlagAndTexts) {
  TestKit k = MakeFullKit();
  LanguageTable en = Table("EN", {{"win.next", "Next level"}});
  // The two flags differ in their direction, which is how the check below tells the EN flag from
  // the FR one.
  en.flag = LanguageFlag{false, {Color{1, 0, 0, 1}}, std::nullopt};
  LanguageTable fr = Table("FR", {{"win.next", "Niveau suivant"}});
  fr.flag = LanguageFlag{true, {Color{0, 0, 1, 1}}, std::nullopt};
  // EN is deliberately second. A fallback that took the first table instead of looking for EN
  // would show the French flag and text.
  k.i18n->SetTables({fr, en});
  for (const char* stored : {"RU", "IT", ""}) {
    SCOPED_TRACE(stored);
    store().SetString("LANGUAGE1", stored);
    EXPECT_EQ(k.i18n->GetLanguage(), "EN");
    const LanguageFlag* flag = k.i18n->GetCurrentStrite();
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(flag->vertical);
    EXPECT_EQ(k.i18n->GetText("win.next", "-"), "Next level");
  }
  // The stored code of the last round still has no table. With EN gone too, the flag is null and
  // the text is the default passed by the caller, so callers must handle both.
  k.i18n->SetTables({fr});  // without an EN table there is nothing to fall back to
  EXPECT_EQ(k.i18n->GetCurrentStrite(), nullptr);
  EXPECT_EQ(k.i18n->GetText("win.next", "-"), "-");
}

// Several system languages share one table: Basque and Catalan read ES, Belarusian and Ukrainian
// read RU. Hebrew and Indonesian arrive under their new or old ISO codes, he or iw and id or in,
// and both forms must give the same table. A code without a mapping gives EN.
TEST(LanguageTablesTest, SystemLanguagesMapToTableCodes) {
  const std::pair<const char*, const char*> rows[] = {
      {"en", "EN"}, {"fr", "FR"}, {"de", "DE"}, {"es", "ES"}, {"eu", "ES"}, {"ca", "ES"}, {"be", "RU"},
      {"uk", "RU"}, {"ru", "RU"}, {"he", "IW"}, {"iw", "IW"}, {"id", "IN"}, {"in", "IN"}, {"nb", "NO"},
      {"zh", "ZH"}, {"pt", "PT"}, {"sh", "SH"}, {"xx", "EN"}, {"", "EN"}, {"ga", "EN"},
  };
  for (const auto& [iso, code] : rows) EXPECT_EQ(LanguageTables::CodeOfSystemLanguage(iso), code) << iso;
}

TEST_F(I18nManagerTest, TheFirstLanguageIsStoredOnceAndKept) {
  // Making the kit is enough to store the first language, so the returned kit is not needed.
  MakeFullKit();
  const std::string first = store().GetString("LANGUAGE1");
  // The first language may depend on the machine running the test, so only its form is checked.
  // The second launch then has to leave the stored DE alone.
  EXPECT_TRUE(LanguageTables::IsCode(first));
  store().SetString("LANGUAGE1", "DE");
  Relaunch();
  MakeFullKit();
  EXPECT_EQ(store().GetString("LANGUAGE1"), "DE");
}

TEST_F(I18nManagerTest, BrokenTablesAreSkippedWithAWarning) {
  const auto assets = dir_ / "lang-assets";
  const auto i18n = assets / "i18n";
  Write(i18n / "EN.json", R"({"kit.close": "Close", "kit.title": "Settings"})");
  // Italian comes in two layers, a base table and its own file above it. The two share kit.title,
  // so the test can see which one wins.
  Write(i18n / "base" / "IT.json", R"({"kit.close": "Chiudi", "kit.title": "Impostazioni"})");
  Write(i18n / "IT.json", R"({"kit.title": "Opzioni"})");
  Write(i18n / "flags" / "IT.json", R"({"direction": "vertical", "stripes": ["#009246", "#FFFFFF", "#CE2B37"]})");
  Write(i18n / "DE.json", R"({"kit.close": "Schließen",)");        // not JSON
  Write(i18n / "ES.json", R"({"kit.close": 3})");                  // not a text
  Write(i18n / "fr.json", R"({"kit.close": "Fermer"})");           // not capitals
  Write(i18n / "NLD.json", R"({"kit.close": "Sluiten"})");         // three letters
  Write(i18n / "PT.json", R"(["Fechar"])");                        // not an object
  // A broken flag costs only the flag. EN keeps its texts and stays in the list.
  Write(i18n / "flags" / "EN.json", R"({"direction": "diagonal", "stripes": []})");
  std::vector<std::string> problems;
  const auto tables = LanguageTables::Load(assets, problems);
  std::vector<std::string> codes;
  for (const auto& t : tables) codes.push_back(t.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"EN", "IT"}));
  // One problem per bad file: DE, ES, fr, NLD and PT, plus the EN flag.
  EXPECT_EQ(problems.size(), 6u);  // five tables and one flag
  EXPECT_EQ(tables[1].texts.at("kit.title"), "Opzioni");  // its own text first
  EXPECT_EQ(tables[1].texts.at("kit.close"), "Chiudi");   // the base table fills the gap
  ASSERT_TRUE(tables[1].flag.has_value());
  EXPECT_TRUE(tables[1].flag->vertical);
  EXPECT_EQ(tables[1].flag->stripes.size(), 3u);
  EXPECT_FALSE(tables[0].flag.has_value());  // its flag was broken

  // The same folder loaded through the kit must log one warning per problem and still start.
  Relaunch(assets);
  MakeFullKit();
  EXPECT_EQ(LinesWith("[Kitwell][I18n] skipped"), 6u);
}

TEST_F(I18nManagerTest, AFlagOfTheWrongShapeIsSkippedNotThrown) {
  const auto assets = dir_ / "flag-assets";
  const auto i18n = assets / "i18n";
  Write(i18n / "EN.json", R"({"kit.close": "Close"})");
  // Reading an array or a number as a text makes the JSON library throw. The loader has to turn
  // that into a problem line and keep the table.
  for (const char* flag : {R"({"direction": ["vertical"], "stripes": ["#ffffff"]})", R"({"direction": 3})"}) {
    SCOPED_TRACE(flag);
    // Each round overwrites the same flag file, so only one bad shape is present at a time.
    Write(i18n / "flags" / "EN.json", flag);
    std::vector<std::string> problems;
    const auto tables = LanguageTables::Load(assets, problems);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_FALSE(tables[0].flag.has_value());
    // The second flag has no stripes either, yet there is a single problem and it names the
    // direction.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("/direction"), std::string::npos);
  }
}

TEST(LanguageTablesTest, TheGameTablesHoldEveryTextWithAFlag) {
  std::vector<std::string> problems;
  const auto tables = LanguageTables::Load(MF_SOURCE_DIR "/assets", problems);
  // The text after << is only evaluated when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  std::set<std::string> codes;
  for (const auto& t : tables) codes.insert(t.code);
  for (const char* need : {"EN", "FR", "DE", "ES"}) EXPECT_TRUE(codes.count(need)) << need;
  const auto en = std::find_if(tables.begin(), tables.end(), [](const auto& t) { return t.code == "EN"; });
  // This must stop the test, because the loop below reads through the iterator.
  ASSERT_NE(en, tables.end());
  for (const auto& t : tables) {
    EXPECT_TRUE(t.flag.has_value()) << t.code;
    // EN is the reference: a key added there has to be added to all the other tables. Keys found
    // only in another language are not checked.
    for (const auto& [key, text] : en->texts) EXPECT_TRUE(t.texts.count(key)) << t.code << " lacks " << key;
  }
}

TEST_F(I18nManagerTest, CheckRefusesABrokenLanguageTable) {
  const auto assets = dir_ / "checked-assets";
  // Works on a copy, so the damage below does not touch the real assets.
  std::filesystem::copy(MF_SOURCE_DIR "/assets", assets, std::filesystem::copy_options::recursive);
  // The untouched copy must pass first. Only then does the later 1 come from the Italian table.
  EXPECT_EQ(RunCheck(assets.string()), 0);
  Write(assets / "i18n" / "IT.json", R"({"kit.close": ["Chiudi"]})");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunCheck(assets.string()), 1);
  // The message has to name the file, the path inside it and both the expected and the found type,
  // so that a translator can find the entry.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("IT.json: /kit.close: expected a text, found array"),
            std::string::npos);
}

TEST_F(I18nManagerTest, LabelsFollowTheLanguage) {
  TestKit k = MakeFullKit();
  k.i18n->SetTables({Table("EN", {{"win.next", "Next level"}}), Table("FR", {{"win.next", "Niveau suivant"}}),
                     Table("DE", {})});
  store().SetString("LANGUAGE1", "EN");
  // The text and its key are both set before EndBuild. The label is already translated when
  // EndBuild returns, with no frame run in between.
  world().BeginBuild();
  Entity& e = world().CreateEntity("Label");
  auto& text = e.AddComponent<Text>();
  // The designed text differs from the EN entry on purpose, so the checks can tell a translated
  // label from one left as designed.
  text.text = "Next level (designed)";
  e.AddComponent<I18nText>().key = "win.next";
  world().EndBuild({&e});
  EXPECT_EQ(text.text, "Next level");
  int rootChanges = 0;  // the game's own texts refresh on the root's event
  k.root->onLanguageChange.Add([&] { ++rootChanges; });
  // One tap must reach four places: the label, the root's GetText, the catalog and the root's
  // event, which fires exactly once.
  k.i18n->NextLanguages();
  EXPECT_EQ(text.text, "Niveau suivant");
  EXPECT_EQ(k.root->GetText("win.next", "-"), "Niveau suivant");
  const TextCatalog* catalog = engine_->Find<TextCatalog>();  // what the ad overlays read
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->Text("win.next", "-"), "Niveau suivant");
  EXPECT_EQ(rootChanges, 1);
  // A loaded table that lacks a key does not fall back to EN. That fallback is for a stored code
  // without a table, so the label has to remember its designed text through the earlier changes.
  k.i18n->NextLanguages();
  EXPECT_EQ(text.text, "Next level (designed)");  // DE lacks the key: the designed text
}

}  // namespace
}  // namespace mf::test
