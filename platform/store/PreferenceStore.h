// Persistent key-value store of 32-bit ints, 32-bit floats and strings (the game's saved
// state and settings). Reads and writes touch only an in-memory table on the calling (main)
// thread; changed keys are written to an SQLite file in one transaction before the oldest of
// them is 0.25 s of real time old (Tick; about every 14 frames while the game keeps changing
// things) and whenever the engine asks (Commit: scene load, pause, quit). A killed process
// loses at most the changes of the last 0.25 s. A file that is not a
// valid store is moved aside, kept, and replaced by a fresh one; a valid store that cannot be
// written now (a read-only folder, a full disk, I/O errors, a busy lock) is read, left
// untouched, and tried again every few seconds while memory keeps the changes. A store
// removed, replaced or damaged during play is made anew from memory at the next commit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/ValueType.h"

namespace mf {

/// Where the store's changes go.
enum class StoreMode {
  File,      // committed to the store file
  ReadOnly,  // the file's values were read, but it cannot be written now: the changes are
             // kept in memory and written once a retry can open the file for writing
  Memory,    // no file could be used: nothing was read and nothing is saved
};

class PreferenceStore {
 public:
  /// The most real time a change waits before it is in the file, in seconds.
  static constexpr double kCommitInterval = 0.25;
  /// Seconds of real time between tries to open a file that cannot be written now.
  static constexpr double kRetryInterval = 3.0;

  /// `log` must outlive the store. The store starts empty and in memory until Open.
  explicit PreferenceStore(Log& log);
  /// Commits and closes (see Close).
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// Opens or creates the store file (parent folders too) and loads every key, replacing the
  /// in-memory table. A broken file is moved to `<file>.broken-<YYYYmmdd-HHMMSS>` and a fresh
  /// store made. A valid file that cannot be written now is loaded read-only (one warning
  /// says progress will not be saved until it can be), and Tick tries it again every
  /// kRetryInterval. False unless the mode is File afterwards: the store then works in memory.
  bool Open(const std::filesystem::path& file);
  /// Commits pending changes and closes the file; the in-memory table stays readable.
  void Close();
  /// True while a store file backs the table.
  [[nodiscard]] bool IsPersistent() const;
  /// Where changes go since the last Open (Memory before any).
  [[nodiscard]] StoreMode Mode() const;
  /// The file given to the last Open (empty before).
  [[nodiscard]] const std::filesystem::path& File() const;

  /// The int under `key`, or `def` when missing or stored with another type.
  [[nodiscard]] int GetInt(std::string_view key, int def = 0) const;
  /// The float under `key` (bit-exact as stored), or `def` when missing or of another type.
  [[nodiscard]] float GetFloat(std::string_view key, float def = 0.0f) const;
  /// The string under `key`, or `def` when missing or stored with another type.
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view def = "") const;
  /// Stores an int under `key`, replacing any value of any type.
  void SetInt(std::string_view key, int value);
  /// Stores a float under `key`, replacing any value of any type.
  void SetFloat(std::string_view key, float value);
  /// Stores a string under `key`, replacing any value of any type.
  void SetString(std::string_view key, std::string_view value);

  /// True if `key` holds a value of any type.
  [[nodiscard]] bool HasKey(std::string_view key) const;
  /// The type `key` was stored with, or none when missing.
  [[nodiscard]] std::optional<ValueType> TypeOf(std::string_view key) const;
  /// Removes `key` (no-op when missing).
  void DeleteKey(std::string_view key);
  /// Removes every key.
  void DeleteAll();
  /// Number of keys holding a value.
  [[nodiscard]] size_t Size() const;
  /// Every key holding a value, sorted; a fresh copy.
  [[nodiscard]] std::vector<std::string> Keys() const;

  /// Call once per frame with the real time since start-up, in seconds: starts a commit when
  /// the oldest pending change would otherwise pass kCommitInterval before its write is done
  /// (frames like the last one assumed; after a failed commit, a whole interval after it).
  /// The commit is written on the store's own thread; the frame only copies the changed rows.
  void Tick(double realtimeSeconds);
  /// Writes every pending change in one transaction and waits until it is in the file. True
  /// on success; on failure logs an error and keeps the changes for the next commit.
  bool Commit();
  /// Waits until a commit started by Tick is in the file (or has failed and been kept).
  void WaitForWrites();
  /// Number of changed keys (plus one for a pending DeleteAll) not yet in the file.
  [[nodiscard]] size_t PendingChanges() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf
