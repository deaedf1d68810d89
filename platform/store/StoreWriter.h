// Writes the preference store's commits on a thread of its own, so the frame that asks for a
// commit pays only for copying the changed rows. One batch is in flight at a time; a batch
// that fails comes back to the caller, which keeps its changes for the next try. Before each
// commit the path is checked against the open file, so that a store removed, replaced or
// damaged during play is not written "successfully" to a file nobody will read.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/StoreDatabase.h"
#include "platform/store/ValueType.h"

namespace mf {

/// One row of a commit: a value to write, or a key to erase.
struct StoreRow {
  std::string key;
  bool erase = false;
  ValueType type = ValueType::Int;
  int64_t number = 0;  // int value or float bits
  std::string text;
};

/// The changes of one commit. Rows past `count` are spare capacity, kept so that filling a
/// batch of the same size again does not allocate.
struct StoreBatch {
  bool clearAll = false;  // erase every row before writing these
  size_t count = 0;
  std::vector<StoreRow> rows;

  void Clear() {
    clearAll = false;
    count = 0;
  }
  StoreRow& Add() {
    if (count == rows.size()) rows.emplace_back();
    return rows[count++];
  }
  /// Rows made ready up front, each with room for a key of `keyRoom` characters: a commit
  /// with more changed keys than any before (a battle's gold, then its kills) then takes a
  /// ready row instead of allocating one mid-frame.
  void Prepare(size_t n, size_t keyRoom) {
    while (rows.size() < n) rows.emplace_back().key.reserve(keyRoom);
  }
  [[nodiscard]] bool Empty() const { return count == 0 && !clearAll; }
};

class StoreWriter {
 public:
  // Each of the two swapped batches starts with this many rows ready (keys up to this long).
  static constexpr size_t kReadyRows = 32;
  static constexpr size_t kReadyKeyRoom = 32;

  /// `db` must be open; from now until Stop only the writer thread touches it.
  explicit StoreWriter(StoreDatabase& db);
  /// Waits for the batch in flight, then stops the thread.
  ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  /// Hands `batch` over (swapping buffers: `batch` comes back holding an old one). False,
  /// with nothing taken, while an earlier batch is in flight or not yet collected.
  bool Submit(StoreBatch& batch);
  /// The outcome of a finished batch, once: Written, or Failed with the batch swapped into
  /// `failed` and the error in `error`; Lost likewise, when the file at the store's path is
  /// no longer the one open, or is damaged (what happened in LostAs). Pending while it is
  /// still being written, Idle if none.
  enum class Outcome { Idle, Pending, Written, Failed, Lost };
  Outcome Collect(StoreBatch& failed, std::string& error);
  /// What became of the file, after Collect returned Lost.
  [[nodiscard]] StoreDatabase::FileState LostAs() const;
  /// Blocks until no batch is being written.
  void Wait();
  /// Rows of the batch handed over and not yet collected (0 when idle).
  [[nodiscard]] size_t InFlight() const;

 private:
  enum class State { Idle, Writing, Done };
  void Run();
  /// Writes batch_ in one transaction (StoreWriterCommit.cpp, shared by every target). On
  /// failure `lost` says whether the file was lost or damaged, and `error` what went wrong.
  bool Write(StoreDatabase::FileState& lost, std::string& error);

  StoreDatabase& db_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  State state_ = State::Idle;
  bool stop_ = false;
  bool ok_ = false;
  StoreDatabase::FileState lost_ = StoreDatabase::FileState::Same;  // of the last batch
  std::string error_;
  StoreBatch batch_;  // owned by the thread while Writing
  std::thread thread_;
};

}  // namespace mf
