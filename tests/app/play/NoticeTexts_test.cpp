// The window's own notices come in every language the game has a table for.
#include "app/play/NoticeTexts.h"

#include <gtest/gtest.h>

#include "kit/LanguageTables.h"

namespace mf {
namespace {

TEST(NoticeTexts, EveryNoticeIsInEachGameLanguageWithTheFolderFilledIn) {
  std::vector<std::string> problems;
  const auto tables = LanguageTables::Load(MF_SOURCE_DIR "/assets", problems);
  ASSERT_GE(tables.size(), 4u);
  const std::filesystem::path folder = "/home/player/.local/share/mergefront";
  for (const char* key : {NoticeTexts::kStoreReadOnly, NoticeTexts::kStoreSavedAgain, NoticeTexts::kStoreMemory,
                          NoticeTexts::kFolderInUse}) {
    // Without a table Format uses the built-in English, which is the reference for the comparisons
    // below.
    const std::string english = NoticeTexts::Format(nullptr, key, folder);
    ASSERT_FALSE(english.empty()) << key;
    EXPECT_EQ(english.find("{folder}"), std::string::npos) << key;
    // Read from the unformatted text, since Format has already replaced the placeholder. A notice
    // without {folder} must not show the path in any language.
    const bool namesTheFolder = NoticeTexts::English(key).find("{folder}") != std::string::npos;
    for (const LanguageTable& t : tables) {
      SCOPED_TRACE(t.code + " " + key);
      ASSERT_TRUE(t.texts.count(key));
      const std::string text = NoticeTexts::Format(&t, key, folder);
      EXPECT_EQ(text.find(folder.string()) != std::string::npos, namesTheFolder);
      // Works both ways: the EN table must match the built-in text exactly, and a translation that
      // is only a copy of the English fails.
      EXPECT_EQ(text == english, t.code == "EN");
    }
  }
}

}  // namespace
}  // namespace mf
