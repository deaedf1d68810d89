// Writes the seeds of the store fuzz target into a folder: real store files made by the
// preference store (with and without a write-ahead log still holding commits), and a few files
// the store must refuse or partly skip, in the target's input layout
// (4-byte little-endian length of the store file, the store file, the WAL).
//   fuzz_store_seeds fuzz/corpus/store
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

std::string Pack(const std::string& main, const std::string& wal) {
  std::string out;
  const uint32_t n = uint32_t(main.size());
  for (int i = 0; i < 4; ++i) out.push_back(char((n >> (8 * i)) & 0xff));
  return out + main + wal;
}

// The files as they are on disk right now (the WAL only if there is one).
std::string Capture(const fs::path& file) {
  const fs::path wal = file.string() + "-wal";
  return Pack(mf::fuzz::ReadBytes(file), fs::exists(wal) ? mf::fuzz::ReadBytes(wal) : "");
}

void Fill(mf::PreferenceStore& s) {
  s.SetInt("Gold", 250);
  s.SetInt("CurrentLevel", 3);
  s.SetFloat("RVGoldMultiplier", 1.5f);
  s.SetString("LevelToLoad", "Level003");
  s.SetString("Velm_SessionRecord", std::string(3000, 'r'));  // spills onto overflow pages
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    std::exit(1);
  }
}

// A file written with SQLite directly, for what the store itself never writes.
std::string Raw(const fs::path& dir, const char* name, const char* sql) {
  const fs::path file = dir / name;
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  Exec(db, sql);
  sqlite3_close(db);
  return Pack(mf::fuzz::ReadBytes(file), "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  const fs::path work = mf::fuzz::ScratchDir("store-seeds");
  auto seed = [&](const std::string& name, const std::string& bytes) {
    mf::fuzz::WriteBytes(out / name, bytes);
  };
  mf::Log log;

  seed("empty", Pack("", ""));
  {  // committed and checkpointed: the store file alone
    const fs::path f = work / "closed.sqlite";
    {
      mf::PreferenceStore s(log);
      s.Open(f);
      Fill(s);
    }
    seed("closed-store", Capture(f));
  }
  {  // commits still in the WAL, as a killed game leaves them; then a second commit on top
    const fs::path f = work / "live.sqlite";
    mf::PreferenceStore s(log);
    s.Open(f);
    Fill(s);
    s.Commit();
    seed("wal-one-commit", Capture(f));
    s.SetInt("Gold", 900);
    s.DeleteKey("CurrentLevel");
    s.SetFloat("RVGoldMultiplier", -0.0f);
    s.Commit();
    seed("wal-two-commits", Capture(f));
    s.DeleteAll();
    s.SetString("LevelToLoad", "Level001");
    s.Commit();
    seed("wal-delete-all", Capture(f));
  }
  seed("rows-to-skip",
       Raw(work, "skip.sqlite",
           "PRAGMA application_id=1296453715; PRAGMA user_version=1;"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES('Gold', 0, 7), ('Big', 0, 9999999999), ('Float', 1, -1),"
           "('Text', 2, x'00ff'), ('Kind', 9, 1), ('Typed', 'x', 1), ('Good', 2, 'yes');"));
  seed("foreign-database", Raw(work, "foreign.sqlite", "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('hi');"));
  seed("newer-schema",
       Raw(work, "newer.sqlite",
           "PRAGMA application_id=1296453715; PRAGMA user_version=2;"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"));
  seed("not-a-database", Pack(std::string("SQLite format 3") + std::string(1, '\0') + "but then nothing of the sort", ""));
  std::error_code ec;
  fs::remove_all(work, ec);
  return 0;
}
