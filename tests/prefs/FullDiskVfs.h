#pragma once
// A disk that fills up on demand: an SQLite VFS over the default one whose
// writes answer SQLITE_FULL while `full` is set. Installed as the default VFS
// for its lifetime, so the store under test opens through it unchanged.

#include <sqlite3.h>

#include <atomic>

class FullDiskVfs {
 public:
  FullDiskVfs();
  ~FullDiskVfs();
  FullDiskVfs(const FullDiskVfs&) = delete;
  FullDiskVfs& operator=(const FullDiskVfs&) = delete;

  void SetFull(bool full) { sFull = full; }

  struct File;

 private:
  static inline std::atomic<bool> sFull = false;
  static inline sqlite3_vfs* sReal = nullptr;
  sqlite3_vfs mVfs{};

  static int Open(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*);
  static const sqlite3_io_methods kMethods;
};
