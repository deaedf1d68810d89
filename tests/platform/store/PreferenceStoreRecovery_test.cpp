// Files that are not a valid store: each must be moved aside with its bytes intact, named in
// an error line, and replaced by a fresh store that works and persists.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>

#include "platform/store/PreferenceStore.h"
#include "tests/platform/store/StoreTestFiles.h"

namespace mf {
namespace {

namespace fs = std::filesystem;
using test::RawDb;
using test::TempDir;

// The standard fixes the output of mt19937, so a seed gives the same bytes on every run. Tests
// rely on this to rebuild the expected content instead of storing it.
std::string Garbage(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng() & 0xff);
  return s;
}

// A real store with `keys` int keys, closed (so the WAL is folded into the main file).
void MakeStore(const fs::path& file, int keys) {
  // Declared before the store so that it is destroyed after it; the store commits the keys in its
  // destructor and may still log then.
  Log log;
  PreferenceStore s(log);
  ASSERT_TRUE(s.Open(file));
  for (int i = 0; i < keys; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'x'));
}

// Changes the file through a plain SQLite connection, which gives states the store would not write
// itself. It needs write access, hence readOnly is false.
void MakeForeignDb(const fs::path& file, const std::string& sql) {
  RawDb raw(file, /*readOnly=*/false);
  raw.Exec(sql);
}

// One way to spoil the store file. The maker must leave a file at the given path, and companions
// may list only suffixes the maker writes itself, because the test reads their bytes before the
// store opens anything. The name becomes part of the test name, so it must be unique and made of
// letters and digits.
struct BrokenCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  std::vector<const char*> companions;  // suffixes of files that must move along
};

// The list is built on the first call, so it is ready whenever gtest asks for the parameters
// during start-up.
const std::vector<BrokenCase>& BrokenCases() {
  static const std::vector<BrokenCase> cases = {
      {"RandomBytes", [](const fs::path& f) { test::WriteBytes(f, Garbage(4096, 7)); }, {}},
      {"Text", [](const fs::path& f) { test::WriteBytes(f, "Gold=8\nLevelToLoad=Level001\n"); },
       {}},
      {"SqliteHeaderThenGarbage",
       [](const fs::path& f) {
         // The explicit length 16 keeps the NUL that ends the SQLite signature; without it the
         // string would stop after 15 characters. With the garbage the file is 8192 bytes long.
         test::WriteBytes(f, std::string("SQLite format 3\0", 16) + Garbage(8176, 11));
       },
       {}},
      {"GarbageWithWalAndShm",
       [](const fs::path& f) {
         test::WriteBytes(f, Garbage(4096, 3));
         test::WriteBytes(f.string() + "-wal", Garbage(5000, 4));
         test::WriteBytes(f.string() + "-shm", Garbage(32768, 5));
       },
       {"-wal", "-shm"}},
      {"ForeignSqliteFile",
       [](const fs::path& f) {
         MakeForeignDb(f, "CREATE TABLE scores(name TEXT, points INTEGER);"
                          "INSERT INTO scores VALUES('ann', 3);");
       },
       {}},
      {"ForeignPrefsTable",
       [](const fs::path& f) {
         // The table name matches the store's own and the row looks plausible, yet the file must
         // be refused: a table called prefs is not enough.
         MakeForeignDb(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value);"
                          "INSERT INTO prefs VALUES('Gold', 1, 8);");
       },
       {}},
      {"OurStoreWithWrongColumns",
       [](const fs::path& f) {
         MakeStore(f, 3);
         MakeForeignDb(f, "ALTER TABLE prefs RENAME COLUMN value TO v;");
       },
       {}},
      {"ReadOnlyFileFormat",  // a write version beyond 2 in the header: SQLite only reads it
       [](const fs::path& f) {
         MakeStore(f, 3);
         std::string bytes = test::ReadBytes(f);
         // Byte 18 holds the write version only. The read version in byte 19 stays as it was, so
         // SQLite can still read the file and the trouble shows only when writing matters.
         bytes[18] = 3;
         test::WriteBytes(f, bytes);
       },
       {}},
      {"CorruptPages",
       [](const fs::path& f) {
         // 2000 keys make the file large enough to damage bytes 4096 to 12287. With 4096-byte
         // pages that spares page 1, which holds the header and the schema, so the file still
         // looks like a store at first glance.
         MakeStore(f, 2000);
         std::string bytes = test::ReadBytes(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = char(0xA5);
         test::WriteBytes(f, bytes);
       },
       {}},
  };
  return cases;
}

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenFileTest : public ::testing::TestWithParam<BrokenCase> {
 protected:
  fs::path file() const { return dir_ / "prefs.db"; }
  TempDir dir_;
};

TEST_P(BrokenFileTest, IsMovedAsideKeptAndReplacedByAFreshStore) {
  const BrokenCase& c = GetParam();
  c.make(file());
  // Taken after the maker and before the store opens the file, so it is the baseline for the moved
  // copy.
  const std::string original = test::ReadBytes(file());
  std::vector<std::string> companionBytes;
  for (const char* suffix : c.companions)
    companionBytes.push_back(test::ReadBytes(file().string() + suffix));

  Log log;
  {
    // This scope ends the store, which commits both values, before another store opens the same
    // file below.
    PreferenceStore s(log);
    ASSERT_TRUE(s.Open(file()));
    EXPECT_TRUE(s.IsPersistent());
    EXPECT_EQ(s.Size(), 0u);
    s.SetString("LevelToLoad", "Level002");
    s.SetFloat("TotalBaseLevels", 0.1f);
  }

  // Companions made by opening the file (a store in WAL mode gets -wal and -shm) move too.
  std::vector<fs::path> mains;
  // The prefix also finds moved companions. regex_match must cover the whole name, so one ending
  // in -wal or -shm is left out and only the main file counts.
  for (const auto& p : test::EntriesStartingWith(dir_.path(), "prefs.db.broken-"))
    if (std::regex_match(p.filename().string(), std::regex(R"(prefs\.db\.broken-\d{8}-\d{6})")))
      mains.push_back(p);
  ASSERT_EQ(mains.size(), 1u) << "expected one moved-aside file named by date and time";
  const fs::path moved = mains.front();
  // Compared inside EXPECT_TRUE so that a failure doesn't print kilobytes of binary data.
  EXPECT_TRUE(test::ReadBytes(moved) == original) << "the moved file's bytes changed";
  for (size_t i = 0; i < c.companions.size(); ++i) {
    const std::string suffix = c.companions[i];
    ASSERT_TRUE(fs::exists(moved.string() + suffix)) << suffix << " not moved along";
    // The -shm is only SQLite's scratch index, rewritten on open; the WAL holds data.
    if (suffix == "-wal") {
      EXPECT_TRUE(test::ReadBytes(moved.string() + suffix) == companionBytes[i])
          << "the moved WAL's bytes changed";
    }
  }

  // A single error line has to hold both paths, so a user can tell from it which file was replaced
  // and where the old one went.
  bool named = false;
  for (const auto& line : log.Lines())
    named |= line.level == LogLevel::Error &&
             line.text.find(file().string()) != std::string::npos &&
             line.text.find(moved.string()) != std::string::npos;
  EXPECT_TRUE(named) << "no error line names both " << file() << " and " << moved;

  Log log2;
  PreferenceStore again(log2);
  ASSERT_TRUE(again.Open(file()));
  EXPECT_EQ(again.GetString("LevelToLoad"), "Level002");
  EXPECT_EQ(again.GetFloat("TotalBaseLevels"), 0.1f);
  // A clean second open shows that the replacement is a valid store and isn't moved aside in its
  // turn.
  for (const auto& line : log2.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFileTest, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory can't be opened as a database, so it takes the same way out as a broken file: the
// whole directory is renamed, and a regular file takes its place.
TEST(BrokenFile, ADirectoryInThePlaceOfTheFileIsMovedAsideWithItsContent) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  fs::create_directory(file);
  test::WriteBytes(file / "inside.txt", "kept");
  Log log;
  PreferenceStore s(log);
  ASSERT_TRUE(s.Open(file));
  const auto aside = test::EntriesStartingWith(dir.path(), "prefs.db.broken-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(test::ReadBytes(aside[0] / "inside.txt"), "kept");
  EXPECT_TRUE(fs::is_regular_file(file));
}

// The aside name is only exact to the second, and the three rounds normally fall within one. A
// clash must lead to another name, not overwrite the earlier copy.
TEST(BrokenFile, BreakingTwiceInOneSecondKeepsBothCopies) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  for (unsigned round = 0; round < 3; ++round) {
    test::WriteBytes(file, Garbage(4096, 100 + round));
    Log log;
    PreferenceStore s(log);
    ASSERT_TRUE(s.Open(file));
  }
  const auto aside = test::EntriesStartingWith(dir.path(), "prefs.db.broken-");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& p : aside) contents.push_back(test::ReadBytes(p));
  // Looks for each round's bytes, rebuilt from seeds 100 to 102, anywhere in the list, so the
  // order of the names doesn't matter.
  for (unsigned round = 0; round < 3; ++round)
    EXPECT_NE(std::find(contents.begin(), contents.end(), Garbage(4096, 100 + round)),
              contents.end())
        << "round " << round << " lost";
}

// Single bad rows are skipped with a warning; the store and its other keys stay.
TEST(BrokenFile, BadRowsAreSkippedAndTheFileStays) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  MakeStore(file, 2);
  // Each row breaks one rule: text under the int type 1, 1099511627776 (2 to the 40th) beyond a
  // 32-bit int, a type number the store doesn't know, and a negative number where type 2 expects
  // the bits of a float.
  MakeForeignDb(file, "INSERT INTO prefs VALUES('TextAsInt', 1, 'eight');"
                      "INSERT INTO prefs VALUES('TooBig', 1, 1099511627776);"
                      "INSERT INTO prefs VALUES('NoSuchType', 9, 1);"
                      "INSERT INTO prefs VALUES('FloatBitsNegative', 2, -5);");
  Log log;
  PreferenceStore s(log);
  ASSERT_TRUE(s.Open(file));
  EXPECT_TRUE(test::EntriesStartingWith(dir.path(), "prefs.db.broken-").empty());
  EXPECT_EQ(s.Keys(), (std::vector<std::string>{"key0", "key1"}));
  for (const char* k : {"TextAsInt", "TooBig", "NoSuchType", "FloatBitsNegative"})
    EXPECT_TRUE(log.Contains(std::string("skipped key '") + k + "'")) << k;
  s.SetInt("TextAsInt", 8);  // a write replaces the bad row
  // Closed by hand because s stays in scope, and its write has to be in the file before the next
  // store reads it.
  s.Close();
  Log log2;
  PreferenceStore again(log2);
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetInt("TextAsInt"), 8);
  // key0, key1 and the repaired TextAsInt; the other three bad rows still don't count.
  EXPECT_EQ(again.Size(), 3u);
}

}  // namespace
}  // namespace mf
