#pragma once
// The player's analytics answer and install id, kept by the SDK in the data
// folder beside its upload queue (never in the progress store, which a new
// run wipes): analytics-consent.json holds the answer and the install ids
// whose rows the collector has not yet confirmed deleted; analytics-install-id
// holds the id, and exists only after a yes. Main thread.

#include <string>
#include <vector>

namespace eng {

enum class ConsentAnswer { None, Yes, No };

class ConsentRecord {
 public:
  static constexpr const char* kAnswerFile = "analytics-consent.json";
  static constexpr const char* kInstallIdFile = "analytics-install-id";

  /// Reads the record in `folder`; an empty folder keeps everything in memory.
  /// A file that cannot be read counts as no answer, told in `warning`, and
  /// is left as it is until the player answers.
  void Load(const std::string& folder, std::string& warning);
  ConsentAnswer Answer() const { return mAnswer; }
  /// Kept in a folder, not in memory only.
  bool OnDisk() const { return !mFolder.empty(); }
  /// Stores the player's answer; false with `error` when the file cannot be written.
  bool Store(ConsentAnswer answer, std::string& error);

  /// The install id (32 hex characters), made and stored on first use.
  const std::string& InstallId(std::string& warning);
  /// Forgets the install id; it joins the ids waiting for the collector's delete.
  bool RetireInstallId(std::string& error);
  /// Ids whose rows the collector is still to delete, oldest first.
  const std::vector<std::string>& PendingDeletes() const { return mPending; }
  /// The collector confirmed these deleted.
  bool Confirmed(const std::vector<std::string>& ids, std::string& error);

  /// A fresh random install id.
  static std::string NewInstallId();

 private:
  bool Save(std::string& error);
  std::string PathOf(const char* file) const;

  std::string mFolder;
  ConsentAnswer mAnswer = ConsentAnswer::None;
  std::string mInstallId;
  bool mIdLoaded = false;
  std::vector<std::string> mPending;
};

}  // namespace eng
