/*
 * Wraps SQLite's default VFS so that writes can be made to fail on command. The constructor copies
 * the real VFS, swaps in its own name, file size and Open, and registers the copy as the default.
 * Open then opens the real file behind a small header and installs kMethods, whose entries mostly
 * forward to it. SQLite's callbacks are plain functions, so the switch and the real VFS are
 * static, and only one instance may live at a time.
 */
#include "FullDiskVfs.h"

#include <cstring>

// The wrapped file: our header, then the real VFS's file right behind it.
struct FullDiskVfs::File {
  // Must stay the first member: SQLite hands back a pointer to it, which Real casts to File.
  sqlite3_file base;
  sqlite3_file* real;
};

namespace {
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FullDiskVfs::File*>(f)->real; }
}  // namespace

// The entries are matched by position, so they must keep the order of sqlite3_io_methods. Version
// 3 tells SQLite that the shared-memory and page-fetch entries are present.
const sqlite3_io_methods FullDiskVfs::kMethods = {
    3,
    [](sqlite3_file* f) {
      int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
      return rc;
    },
    [](sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), buf, n, off); },
    [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
      return sFull ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), buf, n, off);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    // A full disk has no room for a new shared-memory file either.
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      // Only a call that would extend the region fails; mapping what already exists still works.
      return sFull && extend ? SQLITE_IOERR_SHMSIZE : Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); },
    // No memory-mapped pages: every write must pass through xWrite.
    [](sqlite3_file*, sqlite3_int64, int, void** out) {
      *out = nullptr;
      // A null page with SQLITE_OK makes SQLite fall back to ordinary reads.
      return SQLITE_OK;
    },
    [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
};

int FullDiskVfs::Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so it is filled in
  // below only if the real file has methods.
  file->base.pMethods = nullptr;
  int rc = sReal->xOpen(sReal, name, file->real, flags, outFlags);
  if (file->real->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

FullDiskVfs::FullDiskVfs() {
  sReal = sqlite3_vfs_find(nullptr);
  std::memcpy(&mVfs, sReal, sizeof mVfs);
  mVfs.iVersion = sReal->iVersion;
  // SQLite allocates this many bytes per file, which must hold our header and the real file behind
  // it.
  mVfs.szOsFile = int(sizeof(File)) + sReal->szOsFile;
  mVfs.zName = "full-disk";
  mVfs.pNext = nullptr;
  mVfs.xOpen = &Open;
  sFull = false;
  sqlite3_vfs_register(&mVfs, 1);
}

FullDiskVfs::~FullDiskVfs() {
  // Connections opened through this VFS must be closed by now, since mVfs goes away with the
  // object.
  sqlite3_vfs_unregister(&mVfs);
  sqlite3_vfs_register(sReal, 1);
  sFull = false;
}
