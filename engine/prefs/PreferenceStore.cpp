// Placeholder store kept in memory until the SQLite store lands.
#include "engine/prefs/PreferenceStore.h"

namespace eng {

struct PreferenceStore::Impl {
  std::map<std::string, int> values;
  bool open = false;
};

PreferenceStore::PreferenceStore() : mImpl(std::make_unique<Impl>()) {}
PreferenceStore::~PreferenceStore() = default;
PreferenceStore::OpenStatus PreferenceStore::Open(const std::string&, std::string&) {
  mImpl->open = true;
  return OpenStatus::Ok;
}
void PreferenceStore::OpenInMemory() { mImpl->open = true; }
bool PreferenceStore::IsOpen() const { return mImpl->open; }
int PreferenceStore::GetInt(const std::string& key, int def) const {
  auto it = mImpl->values.find(key);
  return it == mImpl->values.end() ? def : it->second;
}
void PreferenceStore::SetInt(const std::string& key, int value) { mImpl->values[key] = value; }
bool PreferenceStore::HasKey(const std::string& key) const { return mImpl->values.count(key) > 0; }
void PreferenceStore::DeleteAll() { mImpl->values.clear(); }
std::vector<std::pair<std::string, int>> PreferenceStore::All() const {
  return {mImpl->values.begin(), mImpl->values.end()};
}

PreferenceStore& Prefs::S() {
  static PreferenceStore fallback;
  if (!sCurrent && !fallback.IsOpen()) fallback.OpenInMemory();
  return sCurrent ? *sCurrent : fallback;
}

}  // namespace eng
