// The store's file layer: the system's SQLite file layer, passed through one of our own, so
// that tests can make the disk misbehave (full, failing, read-only) without a real
// full disk. In the game no fault is ever set and every call goes straight through.
#pragma once

namespace mf {

/// What the file layer makes fail, for files a connection opened for writing. Reading
/// always works, so a store can still be read read-only as it would be on a full disk.
enum class StoreFault {
  None,
  DiskFull,    // writes report a full disk; the shared index cannot grow ("disk I/O error")
  IoError,     // writes and syncs report an I/O error
  CannotOpen,  // opening for writing is refused
  ReadOnly,    // the system opens files for writing read-only (a read-only mount)
};

struct StoreFileLayer {
  /// The layer's name, registered with SQLite on the first call (thread-safe).
  static const char* Name();
  /// Test seam: from now on the operations of `fault` fail, for every store (None: none).
  static void InjectFault(StoreFault fault);
  [[nodiscard]] static StoreFault Fault();
};

}  // namespace mf
