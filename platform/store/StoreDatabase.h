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
    ReadOnly,  // valid store, rows delivered, but the file or its folder cannot be written:
               // the database is closed again and nothing will be saved
    Broken,    // the file exists but is no valid store (not a database, corrupt, foreign schema)
    Failed,    // no store can be used here (path cannot be checked, folder cannot be made,
               // I/O or permission errors); the file, if any, is left where it is
  };
  struct OpenReport {
    OpenResult result = OpenResult::Failed;
    std::string reason;                       // why not Opened
    std::optional<std::filesystem::path> movedTo;  // where a Broken file went
    std::string moveError;                    // why a Broken file could not be moved
  };
  using RowSink = std::function<void(std::string_view key, const StoredValue& value)>;

  /// `log` gets warnings about rows that are skipped; it must outlive the database.
  explicit StoreDatabase(Log& log);
  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  /// Opens or creates `file` (0600, close-on-exec, like its -wal and -shm) and hands every
  /// valid row to `sink`. Only a file whose content is wrong is Broken, and it is moved aside
  /// (see MoveAside) before its connection closes; errors of the path or the disk are Failed.
  /// On anything but Opened the database is closed again.
  OpenReport Open(const std::filesystem::path& file, const RowSink& sink);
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

  /// Renames `file` and its -wal, -shm and -journal companions to
  /// `<file>.broken-<YYYYmmdd-HHMMSS>[-N]`, N below kMaxAsideNames; the new main path, or
  /// none (with `error`) when no free name is found or a name cannot be checked.
  static constexpr int kMaxAsideNames = 100;
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                        std::string& error);

 private:
  struct Handles;
  OpenResult ReadRows(const RowSink& sink, bool writable, std::string& why);

  std::unique_ptr<Handles> h_;
  Log& log_;
};

}  // namespace mf
