// The texts of the window's own notices in the player's language: the kit's current table
// while the kit runs; before it, or when the game cannot start at all, the table of the
// system's language; English when neither has the text. "{folder}" stands for the data folder.
#pragma once

#include <filesystem>
#include <string>

namespace mf {

struct LanguageTable;

struct NoticeTexts {
  static constexpr const char* kStoreReadOnly = "notice.store.readonly";
  static constexpr const char* kStoreSavedAgain = "notice.store.saved";
  static constexpr const char* kStoreMemory = "notice.store.memory";
  static constexpr const char* kFolderInUse = "notice.folder.busy";

  /// The text of `key` for a game whose designer data is in `assetsDir`.
  [[nodiscard]] static std::string Text(const std::string& key, const std::filesystem::path& assetsDir,
                                        const std::filesystem::path& folder);
  /// The text of `key` in `table` (null: English), "{folder}" filled in.
  [[nodiscard]] static std::string Format(const LanguageTable* table, const std::string& key,
                                          const std::filesystem::path& folder);
  /// The English text of `key` (empty for an unknown key).
  [[nodiscard]] static std::string English(const std::string& key);
};

}  // namespace mf
