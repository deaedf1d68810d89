// The SQLite side of the preference store: one file, one table
// (key TEXT PRIMARY KEY, type INTEGER, value), in WAL mode. It opens and validates the file,
// reads every row back, and writes changes inside one transaction. No SQLite type leaves the
// source file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/store/ValueType.h"

namespace mf {

/// One row as the file holds it. Ints are stored as INTEGER, floats as the INTEGER of their
/// 32 IEEE bits (exact, NaN payloads and -0 included), strings as TEXT.
struct StoredValue {
  ValueType type = ValueType::Int;
  int64_t number = 0;     // int value or float bits
  std::string_view text;  // string value; borrowed for the call only
};

class StoreDatabase {
 public:
  enum class OpenResult {
    Opened,    // valid store, rows delivered, open for writing
    ReadOnly,  // valid store, rows delivered, but it cannot be written now (the file or its
               // folder read-only, a full disk, I/O errors, a write lock held elsewhere):
               // the database is closed again
    Broken,    // the file exists but is no valid store (not a database, corrupt, foreign schema)
    Failed,    // no store can be used here (path cannot be checked, folder cannot be made,
               // the file cannot even be read); the file, if any, is left where it is
  };
  struct OpenReport {
    OpenResult result = OpenResult::Failed;
    std::string reason;                       // why not Opened
    std::optional<std::filesystem::path> movedTo;  // where a Broken file went
    std::string moveError;                    // why a Broken file could not be moved
    bool created = false;                     // no file was there: this one is new and empty
  };
  /// What is at the store's path at commit time, against the file that was opened.
  enum class FileState {
    Same,      // the opened file, with its header intact
    Missing,   // removed, or its folder removed
    Replaced,  // another file stands there now (renamed over it)
    Damaged,   // the opened file, truncated or its header overwritten
  };
  using RowSink = std::function<void(std::string_view key, const StoredValue& value)>;

  /// `log` gets warnings about rows that are skipped; it must outlive the database.
  explicit StoreDatabase(Log& log);
  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  /// Opens or creates `file` (0600, close-on-exec, like its -wal and -shm) and hands every
  /// valid row to `sink` (none: rows are checked but not delivered, and bad ones not logged).
  /// Only a file whose content is wrong is Broken, and it is moved aside (see MoveAside)
  /// before its connection closes. A valid file that cannot be written now is read
  /// read-only (ReadOnly), unless `writeOnly`, when it is only reported. Errors of the path,
  /// or a file that cannot be read at all, are Failed. On anything but Opened the database
  /// is closed again.
  OpenReport Open(const std::filesystem::path& file, const RowSink& sink, bool writeOnly = false);
  /// Compares the file at the opened path with the one open (device and inode, then its
  /// header). Safe on the writer's thread while it owns the database; Same when not open.
  [[nodiscard]] FileState CheckFile(std::string& what) const;
  /// Closes the file (uncommitted transaction rolled back); safe when not open.
  void Close();
  [[nodiscard]] bool IsOpen() const;

  /// Starts a write transaction. Each write below returns false on failure; then Abort.
  bool Begin();
  bool Put(std::string_view key, const StoredValue& value);
  bool Erase(std::string_view key);
  bool EraseAll();
  /// Commits the transaction started by Begin.
  bool End();
  /// Rolls back whatever transaction is open.
  void Abort();
  /// Text of the last SQLite error on this connection.
  [[nodiscard]] std::string LastError() const;
  /// True when the last error says the file's content is damaged (not a database, corrupt).
  [[nodiscard]] bool LastErrorIsDamage() const;

  /// Renames `file` and its -wal, -shm and -journal companions to
  /// `<file>.broken-<YYYYmmdd-HHMMSS>[-N]`, N below kMaxAsideNames; the new main path, or
  /// none (with `error`) when no free name is found or a name cannot be checked.
  static constexpr int kMaxAsideNames = 100;
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                        std::string& error);

 private:
  struct Handles;
  OpenResult ReadRows(const RowSink& sink, bool writable, std::string& why);
  bool OpenConnection(const std::filesystem::path& file, int flags);

  std::unique_ptr<Handles> h_;
  Log& log_;
  // The file opened for writing: its path and identity, which commits check.
  std::filesystem::path file_;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
  bool headerAtOpen_ = false;  // a new store's header reaches the file only at a checkpoint
};

}  // namespace mf
