/*
 * Registers a SQLite VFS that wraps the system's one and forwards its calls, except where the
 * fault set with InjectFault makes one fail. Open decides for each file whether faults apply and
 * which method table SQLite gets; the functions in that table then reach the system's file through
 * R and M. The fault is one process-wide value, shared by all connections that use the layer.
 * Registration happens in the first call of Name, so that call must come before a connection asks
 * for the layer.
 */
#include "platform/store/StoreFileLayer.h"

#include <sqlite3.h>

#include <atomic>

namespace mf {

namespace {

// Relaxed order is enough, as the value stands alone and no other data is published with it.
std::atomic<StoreFault> g_fault{StoreFault::None};

sqlite3_vfs* Real(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// Our file: the system layer's file follows it in the same allocation.
struct LayerFile {
  // Must stay the first member: SQLite only knows the sqlite3_file pointer, which R and FaultOf
  // cast back to LayerFile.
  sqlite3_file base;
  sqlite3_file* real;
  bool writable;  // opened for writing: the faults apply
};

sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<LayerFile*>(f)->real; }
const sqlite3_io_methods& M(sqlite3_file* f) { return *R(f)->pMethods; }
// The fault in force for this file, or None when it was opened to read only.
StoreFault FaultOf(sqlite3_file* f) {
  return reinterpret_cast<LayerFile*>(f)->writable ? g_fault.load(std::memory_order_relaxed) : StoreFault::None;
}

int Close(sqlite3_file* f) { return M(f).xClose(R(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return M(f).xRead(R(f), buf, n, at); }
// CannotOpen and ReadOnly fall to the default branch, as they act in Open alone; a file already
// open for writing keeps writing under them.
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  switch (FaultOf(f)) {
    case StoreFault::DiskFull: return SQLITE_FULL;
    case StoreFault::IoError: return SQLITE_IOERR_WRITE;
    default: return M(f).xWrite(R(f), buf, n, at);
  }
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return FaultOf(f) == StoreFault::IoError ? SQLITE_IOERR_TRUNCATE : M(f).xTruncate(R(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  return FaultOf(f) == StoreFault::IoError ? SQLITE_IOERR_FSYNC : M(f).xSync(R(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return M(f).xFileSize(R(f), size); }
int Lock(sqlite3_file* f, int level) { return M(f).xLock(R(f), level); }
int Unlock(sqlite3_file* f, int level) { return M(f).xUnlock(R(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return M(f).xCheckReservedLock(R(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return M(f).xFileControl(R(f), op, arg); }
int SectorSize(sqlite3_file* f) { return M(f).xSectorSize(R(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return M(f).xDeviceCharacteristics(R(f)); }
// SQLite reaches the WAL index through the database file, so that file's writable flag decides
// here. Under these faults the request fails whether or not extend is set.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  switch (FaultOf(f)) {
    case StoreFault::DiskFull: return SQLITE_IOERR_SHMSIZE;
    case StoreFault::IoError: return SQLITE_IOERR_SHMMAP;
    default: return M(f).xShmMap(R(f), page, size, extend, out);
  }
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return M(f).xShmLock(R(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { M(f).xShmBarrier(R(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return M(f).xShmUnmap(R(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return M(f).xFetch(R(f), at, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return M(f).xUnfetch(R(f), at, p); }

// In SQLite's order: close, read, write, truncate, sync, size, the locks, controls, then
// the WAL index and memory-map calls of version 3.
const sqlite3_io_methods kMethods = {
    3,           Close,      Read,     Write,      Truncate, Sync,  FileSize, Lock, Unlock, CheckReservedLock,
    FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};
// A system file without the WAL calls (version 1) must not be offered them.
const sqlite3_io_methods kMethodsV1 = {
    1,           Close,      Read,     Write,      Truncate, Sync,  FileSize, Lock, Unlock, CheckReservedLock,
    FileControl, SectorSize, DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<LayerFile*>(file);
  f->base.pMethods = nullptr;  // SQLite calls no method of a file that failed to open
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  const StoreFault fault = g_fault.load(std::memory_order_relaxed);
  if (flags & SQLITE_OPEN_READWRITE) {
    if (fault == StoreFault::CannotOpen) return SQLITE_CANTOPEN;
    // CREATE has to go along with READWRITE, as SQLite allows it only in that pair: READWRITE |
    // CREATE | MAIN_DB becomes READONLY | MAIN_DB. The flag test below then leaves writable false.
    if (fault == StoreFault::ReadOnly) flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  const int rc = Real(vfs)->xOpen(Real(vfs), name, f->real, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  f->writable = (flags & SQLITE_OPEN_READWRITE) != 0;
  // A version 2 file also gets the version 1 table, because kMethods forwards xFetch and xUnfetch,
  // which come only with version 3. It then runs without the WAL calls.
  f->base.pMethods = f->real->pMethods && f->real->pMethods->iVersion >= 3 ? &kMethods : &kMethodsV1;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs* v, const char* name, int sync) { return Real(v)->xDelete(Real(v), name, sync); }
int Access(sqlite3_vfs* v, const char* name, int flags, int* out) {
  return Real(v)->xAccess(Real(v), name, flags, out);
}
int FullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
  return Real(v)->xFullPathname(Real(v), name, n, out);
}
void* DlOpen(sqlite3_vfs* v, const char* name) { return Real(v)->xDlOpen(Real(v), name); }
void DlError(sqlite3_vfs* v, int n, char* out) { Real(v)->xDlError(Real(v), n, out); }
void (*DlSym(sqlite3_vfs* v, void* lib, const char* sym))(void) { return Real(v)->xDlSym(Real(v), lib, sym); }
void DlClose(sqlite3_vfs* v, void* lib) { Real(v)->xDlClose(Real(v), lib); }
int Randomness(sqlite3_vfs* v, int n, char* out) { return Real(v)->xRandomness(Real(v), n, out); }
int Sleep(sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); }
int CurrentTime(sqlite3_vfs* v, double* out) { return Real(v)->xCurrentTime(Real(v), out); }
int GetLastError(sqlite3_vfs* v, int n, char* out) { return Real(v)->xGetLastError(Real(v), n, out); }
int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return Real(v)->xCurrentTimeInt64(Real(v), out); }

sqlite3_vfs* MakeLayer() {
  sqlite3_initialize();
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  // SQLite keeps the pointer after registration, so the struct must outlive every connection that
  // uses it.
  static sqlite3_vfs layer{};
  // Version 2 is what adds xCurrentTimeInt64; version 3 would promise the system-call members,
  // which stay null here.
  layer.iVersion = 2;
  // SQLite allocates this much per file, and Open puts the system's file right behind LayerFile.
  // With 64-bit pointers LayerFile takes 8 + 8 + 1 bytes, padded to 24, so a system file of 120
  // bytes makes 144.
  layer.szOsFile = int(sizeof(LayerFile)) + real->szOsFile;
  layer.mxPathname = real->mxPathname;
  layer.zName = "mergefront";
  layer.pAppData = real;
  layer.xOpen = Open;
  layer.xDelete = Delete;
  layer.xAccess = Access;
  layer.xFullPathname = FullPathname;
  layer.xDlOpen = DlOpen;
  layer.xDlError = DlError;
  layer.xDlSym = DlSym;
  layer.xDlClose = DlClose;
  layer.xRandomness = Randomness;
  layer.xSleep = Sleep;
  layer.xCurrentTime = CurrentTime;
  layer.xGetLastError = GetLastError;
  layer.xCurrentTimeInt64 = CurrentTimeInt64;
  // Zero keeps the system's layer the default: only a connection that names this one goes through
  // it.
  sqlite3_vfs_register(&layer, 0);
  return &layer;
}

}  // namespace

const char* StoreFileLayer::Name() {
  static const sqlite3_vfs* layer = MakeLayer();
  return layer->zName;
}

// Takes effect from the next call, also on files already open for writing. CannotOpen and ReadOnly
// reach only later opens, and a file opened under ReadOnly stays read-only after the fault is
// cleared.
void StoreFileLayer::InjectFault(StoreFault fault) { g_fault.store(fault, std::memory_order_relaxed); }

StoreFault StoreFileLayer::Fault() { return g_fault.load(std::memory_order_relaxed); }

}  // namespace mf
