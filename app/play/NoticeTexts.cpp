/*
 * Chooses the wording of a notice and fills in the folder. Text asks the kit's manager while an
 * instance exists; otherwise SystemTable picks a table by the locale in the environment. Both ways
 * end in Format, which starts from the English text and lets an entry of the table replace it.
 */
#include "app/play/NoticeTexts.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "kit/I18nManager.h"
#include "kit/LanguageTables.h"
#include "platform/services/DeviceInfo.h"

namespace mf {

namespace {

// The system language's table, loaded once from the designer data (null when none).
const LanguageTable* SystemTable(const std::filesystem::path& assetsDir) {
  // Static, with one list per assets folder that stays unchanged once loaded, so the table
  // pointers handed out remain valid in later calls.
  static std::map<std::filesystem::path, std::unique_ptr<std::vector<LanguageTable>>> loaded;
  auto& tables = loaded[assetsDir];
  if (!tables) {
    std::vector<std::string> problems;  // the game's own start reports them
    tables = std::make_unique<std::vector<LanguageTable>>(LanguageTables::Load(assetsDir, problems));
  }
  const char* locale = nullptr;
  // The first variable that is set and not empty wins: with LC_ALL set to "" and LC_MESSAGES
  // unset, LANG decides.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) {
      locale = v;
      break;
    }
  const std::string code = LanguageTables::CodeOfSystemLanguage(DeviceInfo::LanguageFromLocale(locale ? locale : ""));
  for (const LanguageTable& t : *tables)
    if (t.code == code) return &t;
  return nullptr;
}

}  // namespace

std::string NoticeTexts::English(const std::string& key) {
  static const std::map<std::string, std::string> kEnglish = {
      {kStoreReadOnly,
       "Your progress cannot be saved right now: the save file in {folder} cannot be written. "
       "The game keeps your progress and tries again."},
      {kStoreSavedAgain, "Your progress is being saved again."},
      {kStoreMemory, "Your progress will not be saved: the save file in {folder} cannot be used (the log says why)."},
      {kFolderInUse,
       "Mergefront is already running on the save folder {folder}. Close the other game first, then start again."},
  };
  const auto it = kEnglish.find(key);
  return it == kEnglish.end() ? std::string() : it->second;
}

std::string NoticeTexts::Format(const LanguageTable* table, const std::string& key,
                                const std::filesystem::path& folder) {
  std::string text = English(key);
  // A table that lacks the key leaves the English text in place; a key unknown to both gives an
  // empty string.
  if (table)
    if (auto it = table->texts.find(key); it != table->texts.end()) text = it->second;
  static constexpr std::string_view kFolder = "{folder}";
  if (const size_t at = text.find(kFolder); at != std::string::npos) text.replace(at, kFolder.size(), folder.string());
  return text;
}

std::string NoticeTexts::Text(const std::string& key, const std::filesystem::path& assetsDir,
                              const std::filesystem::path& folder) {
  if (const I18nManager* i18n = I18nManager::instance.get()) {
    // The kit's own language; its GetText falls back to English itself.
    std::string text = i18n->GetText(key, English(key));
    // The manager's text is wrapped in a table of one entry so that Format fills in "{folder}"
    // here too.
    LanguageTable current;
    current.texts[key] = std::move(text);
    return Format(&current, key, folder);
  }
  return Format(SystemTable(assetsDir), key, folder);
}

}  // namespace mf
