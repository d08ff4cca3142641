#pragma once
// The persistent key-value store of progress: signed 32-bit integers under
// case-sensitive text keys, in SQLite (WAL), every write reaching the
// database at once. Reads come from a cache kept in step with the file.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng {

class PreferenceStore {
 public:
  enum class OpenStatus {
    Ok,         // opened (or created) the store
    Recovered,  // the file was not a readable store: moved aside, a fresh one started
    Locked,     // another running instance holds the store
    ReadOnly,   // the data folder or file cannot be written
    Failed,     // any other error (message says which)
  };

  PreferenceStore();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// Opens DIR/prefs.sqlite3 style path; `message` is one line for the log.
  OpenStatus Open(const std::string& path, std::string& message);
  /// A store that lives in memory only (tests).
  void OpenInMemory();
  bool IsOpen() const;

  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const;
  void DeleteAll();
  /// Every key and value, sorted by key (for `dump prefs`).
  std::vector<std::pair<std::string, int>> All() const;

  /// A write the disk refused (full, failing) keeps its value readable and
  /// waits; true while any does.
  bool WritesWaiting() const;
  /// Tries the waiting writes now, all in one transaction; true when none is left.
  bool RetryWrites();
  /// Tries them when `intervalSeconds` have passed since the last try (called each frame).
  void RetryWritesNow(double intervalSeconds);
  /// The line for the player when writes started failing, once per outage; empty otherwise.
  std::string TakeNotice();

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

/// Facade over the current runtime's store, as game code reads it.
class Prefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0) { return S().GetInt(key, defaultValue); }
  static void SetInt(const std::string& key, int value) { S().SetInt(key, value); }
  static bool HasKey(const std::string& key) { return S().HasKey(key); }
  static void DeleteAll() { S().DeleteAll(); }

  static void SetCurrent(PreferenceStore* store) { sCurrent = store; }
  static PreferenceStore& S();

 private:
  static inline PreferenceStore* sCurrent = nullptr;
};

}  // namespace eng
