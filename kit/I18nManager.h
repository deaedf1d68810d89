// The kit's interface language: the loaded language tables in load order, the current
// language (stored under "LANGUAGE"), the texts of the localised labels and the flag of the
// language button. The first language of an install comes from the system language.
// Registers itself as the root's `i18nManager` when created.
#pragma once

#include <string>
#include <vector>

#include "kit/BaseManager.h"
#include "kit/LanguageTables.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace mf {

class I18nManager : public BaseManager {
 public:
  static constexpr const char* LANGUAGE = "LANGUAGE";
  static inline Ref<I18nManager> instance;  // the running language manager

  Event<> onLanguageChange;  // after every label took the new language's texts

  void Awake() override;

  /// The stored code when a table of that name is loaded, else "EN".
  [[nodiscard]] std::string GetLanguage() const;
  /// Stores the code after the current one in load order (the first when the current is not
  /// loaded), refreshes every localised label and raises onLanguageChange. Nothing without
  /// tables.
  void NextLanguages();
  /// The current language's flag (EN's when the stored code has no table); null when that
  /// table is not loaded or has none.
  [[nodiscard]] const LanguageFlag* GetCurrentStrite() const;
  /// The current language's text for `key` (EN's when the stored code has no table);
  /// `fallback` when it has none.
  [[nodiscard]] std::string GetText(const std::string& key, const std::string& fallback) const;

  /// Replaces the loaded tables (the designer resources are loaded when created).
  void SetTables(std::vector<LanguageTable> tables);
  [[nodiscard]] const std::vector<LanguageTable>& tables() const { return tables_; }

 private:
  [[nodiscard]] const LanguageTable* Current() const;
  std::vector<LanguageTable> tables_;
};

}  // namespace mf
