#include "platform/store/StoreDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/log/PrivateFiles.h"
#include "platform/store/StoreFileLayer.h"

namespace mf {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kApplicationId = 0x4D465053;  // "MFPS": tells our files from other SQLite files
constexpr int64_t kSchemaVersion = 1;
// Only this process uses the file; a short wait covers a reader such as a debugging tool.
constexpr int kBusyTimeoutMs = 100;
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// First column of the first row as text ("" when there is no row).
bool QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  int rc = sqlite3_step(st);
  out.clear();
  if (rc == SQLITE_ROW) {
    if (auto* t = sqlite3_column_text(st, 0)) out.assign(reinterpret_cast<const char*>(t));
  }
  sqlite3_finalize(st);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool QueryInt(sqlite3* db, const char* sql, int64_t& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  int rc = sqlite3_step(st);
  out = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_finalize(st);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// True when the table "prefs" has exactly the columns key, type, value in that order.
bool SchemaMatches(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr) != SQLITE_OK)
    return false;
  static const char* kColumns[] = {"key", "type", "value"};
  int n = 0;
  bool ok = true;
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    if (n >= 3 || !name || std::string_view(name) != kColumns[n]) ok = false;
    ++n;
  }
  sqlite3_finalize(st);
  return ok && n == 3;
}

// `path` as the path of a file: URI (RFC 3986 unreserved bytes and '/' kept, the rest %XX).
std::string UriPath(const fs::path& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// True when `file` starts with the SQLite header's magic text.
bool HeaderIntact(const fs::path& file) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char header[sizeof kMagic] = {};
  const ssize_t n = pread(fd, header, sizeof header, 0);
  close(fd);
  return n == ssize_t(sizeof header) && std::memcmp(header, kMagic, sizeof kMagic) == 0;
}

// A null pointer would bind SQL NULL instead of an empty text.
const char* TextPtr(std::string_view s) { return s.data() ? s.data() : ""; }

}  // namespace

struct StoreDatabase::Handles {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;

  bool Prepare(const char* sql, sqlite3_stmt*& st) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) == SQLITE_OK;
  }
  void Finalize() {
    for (sqlite3_stmt** st : {&put, &erase, &eraseAll, &begin, &commit}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
  }
};

StoreDatabase::StoreDatabase(Log& log) : h_(std::make_unique<Handles>()), log_(log) {}

StoreDatabase::~StoreDatabase() { Close(); }

bool StoreDatabase::IsOpen() const { return h_->db != nullptr; }

std::string StoreDatabase::LastError() const {
  return h_->db ? sqlite3_errmsg(h_->db) : "store file not open";
}

void StoreDatabase::Close() {
  file_.clear();
  h_->Finalize();
  if (h_->db) {
    if (!sqlite3_get_autocommit(h_->db)) Exec(h_->db, "ROLLBACK");
    sqlite3_close_v2(h_->db);  // the last connection checkpoints and removes the WAL
    h_->db = nullptr;
  }
}

// The outcome of a failed SQLite call: only a content fault makes the file broken.
static StoreDatabase::OpenResult FaultOf(sqlite3* db) {
  const int code = sqlite3_errcode(db) & 0xff;
  const bool content = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
  return content ? StoreDatabase::OpenResult::Broken : StoreDatabase::OpenResult::Failed;
}

StoreDatabase::OpenResult StoreDatabase::ReadRows(const RowSink& sink, bool writable, std::string& why) {
  sqlite3* db = h_->db;
  auto fault = [&](const std::string& what) {
    why = what + ": " + LastError();
    return FaultOf(db);
  };
  auto broken = [&](const std::string& what) {
    why = what;
    return OpenResult::Broken;
  };
  auto failed = [&](const std::string& what) {
    why = what;
    return OpenResult::Failed;
  };

  // The schema read is the first real read: a file that is not a database fails here.
  int64_t tables = 0;
  if (!QueryInt(db, "SELECT count(*) FROM sqlite_schema", tables)) return fault("not readable as a database");
  std::string check;
  if (!QueryText(db, "PRAGMA quick_check(1)", check)) return fault("check failed");
  if (check != "ok") return broken("corrupt: " + check);

  const bool fresh = tables == 0;
  if (!fresh) {
    int64_t app = 0, version = 0;
    if (!QueryInt(db, "PRAGMA application_id", app) || !QueryInt(db, "PRAGMA user_version", version))
      return fault("header unreadable");
    if (app != kApplicationId) return broken("not a preference store (foreign SQLite file)");
    if (version > kSchemaVersion) return broken("made by a newer version (schema " + std::to_string(version) + ")");
    if (!SchemaMatches(db)) return broken("wrong schema");
  }
  // SQLite reads a file of a newer format but will not write it, also when file and folder
  // are writable: such a store would take no commit while it looked fine.
  if (writable && sqlite3_db_readonly(db, "main") == 1) return broken("a file format this SQLite can only read");

  if (writable) {
    // WAL: a commit appends to the log and a killed process leaves the last committed state;
    // NORMAL sync skips the fsync per commit, which only matters on power loss (where the last
    // commits may be lost, still without corruption).
    std::string mode;
    if (!QueryText(db, "PRAGMA journal_mode=WAL", mode) || mode != "wal")
      return failed("cannot use WAL mode: " + (mode.empty() ? LastError() : mode));
    if (!Exec(db, "PRAGMA synchronous=NORMAL")) return failed("cannot set sync: " + LastError());
    if (fresh) {
      const std::string create =
          "BEGIN;"
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
          " WITHOUT ROWID;"
          "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
          "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
          "COMMIT;";
      if (!Exec(db, create.c_str())) return failed("cannot create the table: " + LastError());
    }
  } else if (fresh) {
    return OpenResult::Opened;  // an empty file: a store without keys
  }

  sqlite3_stmt* sel = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &sel, nullptr) != SQLITE_OK)
    return fault("cannot read");
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(sel)) == SQLITE_ROW) {
    if (sqlite3_column_type(sel, 0) != SQLITE_TEXT) {
      if (sink) log_.Warning("preference store: skipped a row whose key is not text");
      continue;
    }
    std::string_view key(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)),
                         size_t(sqlite3_column_bytes(sel, 0)));
    const int64_t type = sqlite3_column_int64(sel, 1);
    const int valueType = sqlite3_column_type(sel, 2);
    StoredValue v;
    bool ok = sqlite3_column_type(sel, 1) == SQLITE_INTEGER;
    if (ok && type == int64_t(ValueType::Int)) {
      v.type = ValueType::Int;
      v.number = sqlite3_column_int64(sel, 2);
      ok = valueType == SQLITE_INTEGER && v.number >= INT32_MIN && v.number <= INT32_MAX;
    } else if (ok && type == int64_t(ValueType::Float)) {
      v.type = ValueType::Float;
      v.number = sqlite3_column_int64(sel, 2);
      ok = valueType == SQLITE_INTEGER && v.number >= 0 && v.number <= int64_t(UINT32_MAX);
    } else if (ok && type == int64_t(ValueType::String)) {
      v.type = ValueType::String;
      ok = valueType == SQLITE_TEXT;
      if (ok)
        v.text = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(sel, 2)),
                                  size_t(sqlite3_column_bytes(sel, 2)));
    } else {
      ok = false;
    }
    if (ok) {
      if (sink) sink(key, v);
    } else if (sink) {
      // Left in the file untouched; the next write of the key replaces it.
      log_.Warning("preference store: skipped key '" + std::string(key) + "' with a bad value");
    }
  }
  sqlite3_finalize(sel);
  if (rc != SQLITE_DONE) return fault("unreadable rows");
  if (!writable) return OpenResult::Opened;

  if (!h_->Prepare("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key)"
                   " DO UPDATE SET type = excluded.type, value = excluded.value",
                   h_->put) ||
      !h_->Prepare("DELETE FROM prefs WHERE key = ?1", h_->erase) ||
      !h_->Prepare("DELETE FROM prefs", h_->eraseAll) ||
      !h_->Prepare("BEGIN IMMEDIATE", h_->begin) || !h_->Prepare("COMMIT", h_->commit))
    return failed("cannot prepare statements: " + LastError());
  return OpenResult::Opened;
}

bool StoreDatabase::OpenConnection(const fs::path& file, int flags) {
  Close();
  // NOMUTEX: one thread at a time uses the connection, handed over by StoreWriter.
  // NOFOLLOW: a link planted in the store's place is refused, not followed.
  flags |= SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  if (sqlite3_open_v2(file.c_str(), &h_->db, flags, StoreFileLayer::Name()) != SQLITE_OK) return false;
  sqlite3_extended_result_codes(h_->db, 1);
  sqlite3_busy_timeout(h_->db, kBusyTimeoutMs);
  return true;
}

StoreDatabase::OpenReport StoreDatabase::Open(const fs::path& file, const RowSink& sink, bool writeOnly) {
  Close();
  OpenReport report;
  auto failed = [&](const std::string& why) {
    report.reason = why;
    report.result = OpenResult::Failed;
    Close();
    return report;
  };

  // A status that cannot be read (symlink loop, name too long) is an error, not a file.
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (ec && status.type() != fs::file_type::not_found) return failed("cannot check the path: " + ec.message());
  const bool existed = status.type() != fs::file_type::not_found;
  if (existed && status.type() != fs::file_type::regular && status.type() != fs::file_type::symlink) {
    // A folder or device where the file belongs is in the way of every later start.
    report.reason = "not a regular file";
    report.result = OpenResult::Broken;
    report.movedTo = MoveAside(file, report.moveError);
    return report;
  }
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string error;
  if (!existed) {
    if (!PrivateFiles::MakeFolder(folder, error)) return failed("cannot make the folder: " + error);
    const int fd = PrivateFiles::Open(file, O_RDWR | O_CREAT | O_EXCL, error);
    if (fd < 0) return failed("cannot create the file: " + error);
    close(fd);  // SQLite makes its -wal and -shm with this file's mode
    report.created = true;
  }
  // The WAL and its index live beside the file, so the folder must be writable too.
  bool writable = access(file.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK | X_OK) == 0;
  if (writable && existed) {
    PrivateFiles::Narrow(file);
    for (const char* c : kCompanions) PrivateFiles::Narrow(file.string() + c);
  }

  std::string why = "the file or its folder is read-only";
  std::string unwritable = why;  // why it cannot be written, when it cannot
  OpenResult result = OpenResult::Failed;
  if (writable) {
    if (!OpenConnection(file, SQLITE_OPEN_READWRITE)) {
      why = "cannot open: " + LastError();
      result = FaultOf(h_->db);
    } else if (sqlite3_db_readonly(h_->db, "main") == 1) {
      why = "the system opens it read-only";  // a read-only mount
    } else {
      result = ReadRows(sink, true, why);
    }
    // A store that cannot be written now (a full disk, I/O errors, a lock held elsewhere)
    // is read as far as it can be, and left as it is.
    if (result == OpenResult::Failed) {
      writable = false;
      unwritable = why;
    }
  }
  if (!writable) {
    if (writeOnly) return failed(unwritable);
    if (!OpenConnection(file, SQLITE_OPEN_READONLY)) return failed("cannot open: " + LastError());
    result = ReadRows(sink, false, why);
    // Reading a WAL file needs its index beside it; in a read-only folder without one, and
    // with no log to replay, the file alone is the whole store.
    const fs::path wal = file.string() + "-wal";
    if (result == OpenResult::Failed && (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0)) {
      const std::string uri = "file:" + UriPath(fs::absolute(file, ec)) + "?immutable=1";
      if (!OpenConnection(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI))
        return failed("cannot open read-only: " + LastError());
      result = ReadRows(sink, false, why);
    }
  }
  if (result == OpenResult::Failed) return failed(why);
  if (result == OpenResult::Broken) {
    // Content problems make the file broken; a file we just created cannot be broken.
    // The move happens while the connection is still open: closing it would delete the
    // companions (SQLite removes a -wal and -shm it opened) before they could be kept.
    report.reason = why;
    report.result = existed ? OpenResult::Broken : OpenResult::Failed;
    if (existed) report.movedTo = MoveAside(file, report.moveError);
    Close();
    return report;
  }
  if (!writable) {
    report.result = OpenResult::ReadOnly;
    report.reason = unwritable;
    Close();  // every row is delivered; nothing can be written now
    return report;
  }
  report.result = OpenResult::Opened;
  // The identity of what was opened, which every commit checks the path against.
  struct stat st {};
  file_ = file;
  device_ = inode_ = 0;
  if (stat(file.c_str(), &st) == 0) {
    device_ = uint64_t(st.st_dev);
    inode_ = uint64_t(st.st_ino);
  }
  headerAtOpen_ = HeaderIntact(file);
  return report;
}

StoreDatabase::FileState StoreDatabase::CheckFile(std::string& what) const {
  if (!h_->db || file_.empty()) return FileState::Same;
  struct stat st {};
  if (lstat(file_.c_str(), &st) != 0) {
    // Only a path that is gone is a lost store; other errors let the commit report them.
    if (errno != ENOENT && errno != ENOTDIR) return FileState::Same;
    what = "removed";
    return FileState::Missing;
  }
  if (uint64_t(st.st_dev) != device_ || uint64_t(st.st_ino) != inode_) {
    what = "replaced by another file";
    return FileState::Replaced;
  }
  // A header only checkpoints write; one that was there at the open must still be there.
  if (headerAtOpen_ && !HeaderIntact(file_)) {
    what = st.st_size < 100 ? "truncated" : "overwritten (its header is gone)";
    return FileState::Damaged;
  }
  return FileState::Same;
}

bool StoreDatabase::LastErrorIsDamage() const {
  if (!h_->db) return false;
  const int code = sqlite3_errcode(h_->db) & 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

namespace {
bool StepOnce(sqlite3_stmt* st) {
  if (!st) return false;
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE;
}
}  // namespace

bool StoreDatabase::Begin() { return StepOnce(h_->begin); }

bool StoreDatabase::Put(std::string_view key, const StoredValue& value) {
  sqlite3_stmt* st = h_->put;
  if (!st) return false;
  sqlite3_bind_text(st, 1, TextPtr(key), int(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(st, 2, int(value.type));
  if (value.type == ValueType::String)
    sqlite3_bind_text(st, 3, TextPtr(value.text), int(value.text.size()), SQLITE_STATIC);
  else
    sqlite3_bind_int64(st, 3, value.number);
  return StepOnce(st);
}

bool StoreDatabase::Erase(std::string_view key) {
  sqlite3_stmt* st = h_->erase;
  if (!st) return false;
  sqlite3_bind_text(st, 1, TextPtr(key), int(key.size()), SQLITE_STATIC);
  return StepOnce(st);
}

bool StoreDatabase::EraseAll() { return StepOnce(h_->eraseAll); }

bool StoreDatabase::End() { return StepOnce(h_->commit); }

void StoreDatabase::Abort() {
  if (h_->db && !sqlite3_get_autocommit(h_->db)) Exec(h_->db, "ROLLBACK");
}

std::optional<fs::path> StoreDatabase::MoveAside(const fs::path& file, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

  // A name is free only when its status says "not found"; any other error ends the search.
  enum class Name { Free, Taken, Unknown };
  std::error_code ec;
  auto state = [&](const std::string& p) {
    std::error_code e;
    const auto st = fs::symlink_status(p, e);
    if (st.type() == fs::file_type::not_found) return Name::Free;
    return e ? Name::Unknown : Name::Taken;
  };
  auto stateWithCompanions = [&](const std::string& p) {
    Name n = state(p);
    for (const char* c : kCompanions)
      if (n == Name::Free) n = state(p + c);
    return n;
  };
  const std::string base = file.string() + ".broken-" + stamp;
  std::string target = base;
  for (int n = 1;; ++n) {
    const Name s = stateWithCompanions(target);
    if (s == Name::Free) break;
    if (s == Name::Unknown) {
      error = "cannot check " + target;
      return std::nullopt;
    }
    if (n == kMaxAsideNames) {
      error = "no free name after " + std::to_string(kMaxAsideNames) + " tries";
      return std::nullopt;
    }
    target = base + "-" + std::to_string(n);
  }

  fs::rename(file, target, ec);
  if (ec) {
    error = "cannot rename " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  // A stale WAL left beside a fresh store would be replayed into it, so these must go too.
  for (const char* c : kCompanions) {
    const std::string from = file.string() + c;
    if (state(from) == Name::Free) continue;
    fs::rename(from, target + c, ec);
    if (ec) {
      error = "cannot rename " + from + ": " + ec.message();
      return std::nullopt;
    }
  }
  return fs::path(target);
}

}  // namespace mf
