/*
 * Answers every language question from the stored code, looked up anew each time, so no copy of
 * the current language can go stale. Current() turns that code into a loaded table, and the name,
 * flag and text getters all build on it. Awake registers the manager, picks a first code if none
 * is stored, then loads the tables; NextLanguages stores another code before it refreshes labels
 * and raises events.
 */
#include "kit/I18nManager.h"

#include <memory>

#include "kit/ADataManager.h"
#include "kit/I18nText.h"
#include "kit/VelmManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/log/Log.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/TextCatalog.h"

namespace mf {

namespace {
// The engine's own panels (the ad overlays) read the running language manager's texts.
class LanguageCatalog final : public TextCatalog {
 public:
  // Looks the manager up on each call instead of keeping a pointer, so one catalog serves
  // whichever manager is running.
  [[nodiscard]] std::string Text(const std::string& key, const std::string& fallback) const override {
    const I18nManager* m = I18nManager::instance.get();
    return m ? m->GetText(key, fallback) : fallback;
  }
};
}  // namespace

void I18nManager::Awake() {
  // With no root awake yet, both tests fail and the manager carries on unregistered.
  if (VelmManager* root = KitRoot()) root->i18nManager = this;
  else if (VelmManager::instance) return;  // on a second root, which destroys itself
  instance = this;
  Engine& e = Engine::Current();
  if (!e.Find<TextCatalog>()) e.Add<TextCatalog>(std::make_unique<LanguageCatalog>());
  // Only an install without a stored code gets here, so a language chosen earlier is kept.
  if (!ADataManager::HasKey(LANGUAGE)) {
    const DeviceInfo* d = e.Find<DeviceInfo>();
    ADataManager::SetString(LANGUAGE, LanguageTables::CodeOfSystemLanguage(d ? d->SystemLanguage() : "en"));
  }
  std::vector<std::string> problems;
  auto tables = LanguageTables::Load(e.config().assetsDir, problems);
  for (const std::string& p : problems) e.log().Warning("[Kitwell][I18n] skipped " + p);
  SetTables(std::move(tables));
}

// Pointers handed out by Current() or GetCurrentStrite() point into the old tables and must not be
// used after this.
void I18nManager::SetTables(std::vector<LanguageTable> tables) {
  tables_ = std::move(tables);
  I18nText::RefreshAll();
}

const LanguageTable* I18nManager::Current() const {
  const std::string code = ADataManager::GetString(LANGUAGE, "");
  for (const LanguageTable& t : tables_)
    if (t.code == code) return &t;
  // A stored code without a table (a system language we have no table for) reads as EN, so
  // its flag and texts are EN's too.
  for (const LanguageTable& t : tables_)
    if (t.code == "EN") return &t;
  return nullptr;
}

std::string I18nManager::GetLanguage() const {
  const LanguageTable* t = Current();
  return t ? t->code : "EN";
}

void I18nManager::NextLanguages() {
  if (tables_.empty()) return;
  // Steps from the language shown, not the raw stored code: with DE, EN, FR loaded and "IW"
  // stored, EN is current and FR comes next.
  const std::string current = GetLanguage();
  int p = -1;
  for (size_t i = 0; i < tables_.size(); ++i)
    if (tables_[i].code == current) p = int(i);
  // Index 2 of three tables wraps to 3 % 3 = 0, and the -1 of an unlisted language also lands on
  // 0.
  ADataManager::SetString(LANGUAGE, tables_[size_t(p + 1) % tables_.size()].code);
  I18nText::RefreshAll();
  onLanguageChange.Raise();
  if (VelmManager* root = VelmManager::instance.get()) root->onLanguageChange.Raise();
}

const LanguageFlag* I18nManager::GetCurrentStrite() const {
  const LanguageTable* t = Current();
  return t && t->flag ? &*t->flag : nullptr;
}

std::string I18nManager::GetText(const std::string& key, const std::string& fallback) const {
  if (const LanguageTable* t = Current()) {
    // A key missing here goes straight to the caller's fallback; EN's table is not tried.
    if (auto it = t->texts.find(key); it != t->texts.end()) return it->second;
  }
  return fallback;
}

}  // namespace mf

using mf::I18nManager;
MF_TYPE(I18nManager, mf::BaseManager) {
  t.Property("language", [](const I18nManager& m) { return m.GetLanguage(); });
  t.Method("NextLanguages", &I18nManager::NextLanguages);
}
