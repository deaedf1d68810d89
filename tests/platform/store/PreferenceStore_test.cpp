#include "platform/store/PreferenceStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <limits>
#include <variant>

#include "tests/platform/store/StoreTestFiles.h"

namespace mf {
namespace {

using namespace std::string_literals;
using test::RawDb;
using test::TempDir;

using Value = std::variant<int, float, std::string>;

struct StoredCase {
  std::string key;
  Value value;
};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

void Set(PreferenceStore& s, const StoredCase& c) {
  if (auto* i = std::get_if<int>(&c.value)) s.SetInt(c.key, *i);
  if (auto* f = std::get_if<float>(&c.value)) s.SetFloat(c.key, *f);
  if (auto* t = std::get_if<std::string>(&c.value)) s.SetString(c.key, *t);
}

// Compares floats by bits so -0, NaN payloads and denormals count.
void ExpectHolds(const PreferenceStore& s, const StoredCase& c) {
  SCOPED_TRACE("key '" + c.key + "'");
  if (auto* i = std::get_if<int>(&c.value)) {
    EXPECT_EQ(s.TypeOf(c.key), ValueType::Int);
    EXPECT_EQ(s.GetInt(c.key, 12345), *i);
  }
  if (auto* f = std::get_if<float>(&c.value)) {
    EXPECT_EQ(s.TypeOf(c.key), ValueType::Float);
    EXPECT_EQ(Bits(s.GetFloat(c.key, 12345.0f)), Bits(*f));
  }
  if (auto* t = std::get_if<std::string>(&c.value)) {
    EXPECT_EQ(s.TypeOf(c.key), ValueType::String);
    EXPECT_EQ(s.GetString(c.key, "default"), *t);
  }
}

const std::vector<StoredCase>& RoundTripCases() {
  static const std::vector<StoredCase> cases = {
      {"Gold", 8},
      {"Zero", 0},
      {"Negative", -1},
      {"IntMin", INT_MIN},
      {"IntMax", INT_MAX},
      {"PointOne", 0.1f},
      {"NegativeZero", -0.0f},
      {"Denormal", std::numeric_limits<float>::denorm_min()},
      {"FloatMax", std::numeric_limits<float>::max()},
      {"Infinity", std::numeric_limits<float>::infinity()},
      {"MinusInfinity", -std::numeric_limits<float>::infinity()},
      {"NaNPayload", std::bit_cast<float>(uint32_t{0x7fc01234})},
      {"LevelToLoad", "Level001"s},
      {"Empty", ""s},
      {"Quotes", "it's \"quoted\"; DROP TABLE prefs; --"s},
      {"Unicode", "ünïcødé ✓ 漢字 🙂"s},
      {"EmbeddedNul", "a\0b"s},
      {"Newlines", "line one\nline two\r\n"s},
      {"", "empty key"s},
      {"key 'with' \"quotes\" ✓", 42},
      {"SavedUnitSpot98", -1},
  };
  return cases;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "prefs.db"; }
  // A second store on the same file, as the next launch would open it.
  std::unique_ptr<PreferenceStore> Reopen() {
    auto s = std::make_unique<PreferenceStore>(log2_);
    EXPECT_TRUE(s->Open(file()));
    return s;
  }

  TempDir dir_;
  Log log_;
  Log log2_;
};

TEST_F(PreferenceStoreTest, EveryValueSurvivesCloseAndReopenBitExact) {
  {
    PreferenceStore s(log_);
    ASSERT_TRUE(s.Open(file()));
    for (const auto& c : RoundTripCases()) Set(s, c);
    for (const auto& c : RoundTripCases()) ExpectHolds(s, c);
  }  // the destructor commits
  auto s = Reopen();
  EXPECT_EQ(s->Size(), RoundTripCases().size());
  for (const auto& c : RoundTripCases()) ExpectHolds(*s, c);
  for (const auto& line : log2_.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(PreferenceStoreTest, MissingKeysReadTheDefault) {
  PreferenceStore s(log_);
  ASSERT_TRUE(s.Open(file()));
  EXPECT_EQ(s.GetInt("SavedUnitSpot3", -1), -1);
  EXPECT_EQ(Bits(s.GetFloat("RVGoldMultiplier", 1.0f)), Bits(1.0f));
  EXPECT_EQ(s.GetString("LevelToLoad", "Level001"), "Level001");
  EXPECT_FALSE(s.HasKey("Gold"));
  EXPECT_EQ(s.TypeOf("Gold"), std::nullopt);
  EXPECT_EQ(s.Size(), 0u);
}

// Each row: what was stored, and the reads of the two other types that must give defaults.
TEST_F(PreferenceStoreTest, ReadingWithAnotherTypeGivesTheDefaultAlsoAfterReload) {
  {
    PreferenceStore s(log_);
    ASSERT_TRUE(s.Open(file()));
    s.SetInt("i", 7);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "7");
    s.SetInt("changed", 1);
    s.SetString("changed", "now a string");  // a later write replaces the type too
  }
  auto s = Reopen();
  struct Row {
    const char* key;
    ValueType type;
  };
  for (const Row& r : {Row{"i", ValueType::Int}, Row{"f", ValueType::Float},
                       Row{"s", ValueType::String}, Row{"changed", ValueType::String}}) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(s->TypeOf(r.key), r.type);
    if (r.type != ValueType::Int) {
      EXPECT_EQ(s->GetInt(r.key, -9), -9);
    }
    if (r.type != ValueType::Float) {
      EXPECT_EQ(Bits(s->GetFloat(r.key, -9.5f)), Bits(-9.5f));
    }
    if (r.type != ValueType::String) {
      EXPECT_EQ(s->GetString(r.key, "def"), "def");
    }
  }
  EXPECT_EQ(s->GetString("changed"), "now a string");
}

TEST_F(PreferenceStoreTest, DeletesReachTheFile) {
  {
    PreferenceStore s(log_);
    ASSERT_TRUE(s.Open(file()));
    for (const char* k : {"a", "b", "c"}) s.SetInt(k, 1);
    ASSERT_TRUE(s.Commit());
    s.DeleteKey("a");        // committed key
    s.SetInt("new", 5);
    s.DeleteKey("new");      // never reached the file
    s.DeleteKey("missing");  // no-op
    s.DeleteKey("b");
    s.SetInt("b", 2);        // deleted and written again before the commit
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.Size(), 2u);
  }
  auto s = Reopen();
  EXPECT_EQ(s->Keys(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(s->GetInt("b"), 2);
}

// One key buffer reused for other keys, as callers building key texts do: each read and write
// reaches the key the text holds now, also after the keys it found before were erased.
TEST_F(PreferenceStoreTest, AKeyTextReusedForAnotherKeyReachesThatKey) {
  PreferenceStore s(log_);
  ASSERT_TRUE(s.Open(file()));
  std::string key = "SavedUnitSpot1";
  s.SetInt(key, 11);
  key[13] = '2';  // same address and length, another key
  EXPECT_EQ(s.GetInt(key, -1), -1);
  s.SetInt(key, 22);
  key[13] = '1';
  EXPECT_EQ(s.GetInt(key, -1), 11);
  s.DeleteKey(key);
  ASSERT_TRUE(s.Commit());  // the deleted row leaves the table
  EXPECT_EQ(s.GetInt(key, -1), -1);
  s.SetInt(key, 33);
  EXPECT_EQ(s.GetInt(key, -1), 33);
  s.DeleteAll();
  EXPECT_EQ(s.GetInt(key, -1), -1);
  key[13] = '2';
  EXPECT_EQ(s.GetInt(key, -1), -1);
  s.SetInt(key, 44);
  EXPECT_EQ(s.GetInt("SavedUnitSpot2", -1), 44);
  EXPECT_EQ(s.Size(), 1u);
}

TEST_F(PreferenceStoreTest, DeleteAllClearsTheFileButKeepsLaterWrites) {
  {
    PreferenceStore s(log_);
    ASSERT_TRUE(s.Open(file()));
    for (int i = 0; i < 999; ++i) s.SetInt("UnitUnlocked" + std::to_string(i), 1);
    ASSERT_TRUE(s.Commit());
    s.DeleteAll();
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_FALSE(s.HasKey("UnitUnlocked5"));
    s.SetInt("SoundDisabled", 1);
  }
  auto s = Reopen();
  EXPECT_EQ(s->Keys(), (std::vector<std::string>{"SoundDisabled"}));
}

// The file is looked at through a second connection while the store stays open; frames of
// 1/60 s of real time.
TEST_F(PreferenceStoreTest, TickWritesEveryChangeBeforeItIsAQuarterSecondOld) {
  PreferenceStore s(log_);
  ASSERT_TRUE(s.Open(file()));
  RawDb raw(file());
  int frame = 0;
  // Tick writes on the store's thread; WaitForWrites makes the check see its result.
  auto tick = [&] {
    s.Tick(++frame / 60.0);
    s.WaitForWrites();
  };

  // One change waits for company, and is in the file with a frame to spare for the write.
  s.SetInt("Gold", 5);
  tick();
  while (!raw.IntValue("Gold") && frame < 60) tick();
  EXPECT_EQ(frame, 14);
  EXPECT_EQ(s.PendingChanges(), 0u);

  // A quiet spell writes nothing; the next change starts the clock again.
  for (int i = 0; i < 40; ++i) tick();
  s.SetInt("Gold", 6);
  const int changed = frame + 1;
  while (raw.IntValue("Gold") != 6 && frame < changed + 60) tick();
  EXPECT_EQ(frame, changed + 13);

  // A change every frame: the file never lags by 0.25 s, and is not written every frame.
  int commits = 0, last = raw.IntValue("Gold").value_or(0);
  int worstLag = 0;
  for (int i = 0; i < 120; ++i) {
    s.SetInt("Gold", frame + 1);
    tick();
    const int inFile = int(raw.IntValue("Gold").value_or(0));
    commits += inFile != last;
    last = inFile;
    if (inFile > 6) worstLag = std::max(worstLag, frame - inFile);
  }
  EXPECT_LT(worstLag / 60.0, PreferenceStore::kCommitInterval);
  EXPECT_GE(commits, 8);
  EXPECT_LE(commits, 9);  // one about every 14 frames

  // An explicit commit (scene load, pause, quit) does not wait.
  s.SetInt("Gold", 7);
  ASSERT_TRUE(s.Commit());
  EXPECT_EQ(raw.IntValue("Gold"), 7);
}

TEST_F(PreferenceStoreTest, WritingTheSameValueAgainLeavesNothingToCommit) {
  PreferenceStore s(log_);
  ASSERT_TRUE(s.Open(file()));
  s.SetInt("SavedUnitSpot0", -1);
  s.SetFloat("Zero", 0.0f);
  ASSERT_TRUE(s.Commit());
  s.SetInt("SavedUnitSpot0", -1);
  s.SetFloat("Zero", 0.0f);
  EXPECT_EQ(s.PendingChanges(), 0u);
  s.SetFloat("Zero", -0.0f);  // equal by ==, different bits
  EXPECT_EQ(s.PendingChanges(), 1u);
}

// Another connection holding the write lock makes commits fail as a full disk would.
TEST_F(PreferenceStoreTest, FailedCommitLogsAndKeepsTheChangesForTheNextTry) {
  PreferenceStore s(log_);
  ASSERT_TRUE(s.Open(file()));
  s.SetInt("Gold", 1);
  ASSERT_TRUE(s.Commit());
  {
    RawDb locker(file(), /*readOnly=*/false);
    ASSERT_TRUE(locker.Exec("BEGIN IMMEDIATE"));
    s.SetInt("Gold", 2);
    s.SetString("LevelToLoad", "Level002");
    EXPECT_FALSE(s.Commit());
    EXPECT_EQ(s.PendingChanges(), 2u);
    EXPECT_TRUE(log_.Contains("commit of 2 changes to " + file().string() + " failed"));
    s.Tick(1.0);  // retried on the store's thread and failed again, still kept
    s.WaitForWrites();
    EXPECT_EQ(s.PendingChanges(), 2u);
    s.DeleteKey("Gold");  // a newer change than the failed batch wins
    s.SetInt("Gold", 3);
    locker.Exec("ROLLBACK");
  }
  s.Tick(1.3);
  s.WaitForWrites();
  EXPECT_EQ(s.PendingChanges(), 0u);
  EXPECT_TRUE(log_.Contains("saved again after 2 failed commits"));
  RawDb raw(file());
  EXPECT_EQ(raw.IntValue("Gold"), 3);
  EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'LevelToLoad'"), "Level002");
}

// Changes made while a commit is being written, and the commit then fails: the newer state
// must reach the file, including deletions the failed commit carried.
TEST_F(PreferenceStoreTest, ChangesMadeDuringAFailingCommitWinOverIt) {
  PreferenceStore s(log_);
  ASSERT_TRUE(s.Open(file()));
  for (const char* k : {"a", "b", "x"}) s.SetInt(k, 1);
  ASSERT_TRUE(s.Commit());
  {
    RawDb locker(file(), /*readOnly=*/false);
    ASSERT_TRUE(locker.Exec("BEGIN IMMEDIATE"));
    s.SetInt("a", 5);
    s.DeleteKey("x");
    s.Tick(1.0);  // in flight, and bound to fail
    EXPECT_EQ(s.PendingChanges(), 2u);
    s.SetInt("b", 7);
    s.WaitForWrites();
    EXPECT_EQ(s.PendingChanges(), 3u);  // a, x and b again
    locker.Exec("ROLLBACK");
  }
  ASSERT_TRUE(s.Commit());
  {
    RawDb raw(file());
    EXPECT_EQ(raw.IntValue("a"), 5);
    EXPECT_EQ(raw.IntValue("b"), 7);
    EXPECT_EQ(raw.IntValue("x"), std::nullopt) << "the failed deletion was dropped";
  }

  RawDb locker(file(), /*readOnly=*/false);
  ASSERT_TRUE(locker.Exec("BEGIN IMMEDIATE"));
  s.SetInt("a", 6);
  s.Tick(2.0);
  s.DeleteAll();  // newer than the failing commit: nothing of it may come back
  s.SetInt("c", 1);
  s.WaitForWrites();
  locker.Exec("ROLLBACK");
  ASSERT_TRUE(s.Commit());
  RawDb raw(file());
  EXPECT_EQ(raw.Text("SELECT group_concat(key) FROM prefs"), "c");
}

TEST_F(PreferenceStoreTest, CloseReportsChangesItCouldNotSave) {
  PreferenceStore s(log_);
  ASSERT_TRUE(s.Open(file()));
  RawDb locker(file(), /*readOnly=*/false);
  ASSERT_TRUE(locker.Exec("BEGIN IMMEDIATE"));
  s.SetInt("Gold", 2);
  s.Close();
  EXPECT_TRUE(log_.Contains("1 changes could not be saved"));
  EXPECT_FALSE(s.IsPersistent());
}

TEST_F(PreferenceStoreTest, WithoutAUsableFolderTheStoreWorksInMemoryAndSaysSo) {
  // A regular file where the folder should be: nothing can be created below it.
  const auto blocker = dir_ / "not-a-folder";
  test::WriteBytes(blocker, "keep me");
  const auto inside = blocker / "prefs.db";
  PreferenceStore s(log_);
  EXPECT_FALSE(s.Open(inside));
  EXPECT_FALSE(s.IsPersistent());
  EXPECT_TRUE(log_.Contains("memory only"));
  s.SetInt("Gold", 3);
  s.Tick(1.0);
  EXPECT_EQ(s.GetInt("Gold"), 3);
  // Nothing was moved aside: the blocker is not the store.
  EXPECT_EQ(test::ReadBytes(blocker), "keep me");
  EXPECT_TRUE(test::EntriesStartingWith(dir_.path(), "not-a-folder.broken").empty());
}

TEST_F(PreferenceStoreTest, OpenReplacesTheTableWithTheFilesContent) {
  PreferenceStore s(log_);
  s.SetInt("before-open", 1);  // memory only until Open
  ASSERT_TRUE(s.Open(file()));
  EXPECT_FALSE(s.HasKey("before-open"));
  s.SetInt("a", 1);
  s.Close();
  ASSERT_TRUE(s.Open(dir_ / "other.db"));
  EXPECT_EQ(s.Size(), 0u);
  ASSERT_TRUE(s.Open(file()));
  EXPECT_EQ(s.GetInt("a"), 1);
}

}  // namespace
}  // namespace mf
