#include "engine/sdk/ConsentRecord.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/core/PrivateFile.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// Written whole or not at all, readable by the player alone.
bool WritePrivate(const std::string& path, const std::string& text, std::string& error) {
  std::error_code ec;
  if (PrivateFile::Replace(path, text, ec)) return true;
  error = "cannot write " + path + ": " + ec.message();
  return false;
}

bool IsInstallId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool ReadAll(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

}  // namespace

std::string ConsentRecord::NewInstallId() {
  std::random_device device;
  std::string id;
  static const char* kHex = "0123456789abcdef";
  while (id.size() < 32) {
    auto bits = device();
    for (int i = 0; i < 8 && id.size() < 32; ++i, bits >>= 4) id += kHex[bits & 0xf];
  }
  return id;
}

std::string ConsentRecord::PathOf(const char* file) const { return (fs::path(mFolder) / file).string(); }

void ConsentRecord::Load(const std::string& folder, std::string& warning) {
  warning.clear();
  mFolder = folder;
  mAnswer = ConsentAnswer::None;
  mPending.clear();
  mInstallId.clear();
  mIdLoaded = false;
  if (mFolder.empty()) return;
  std::string path = PathOf(kAnswerFile), text;
  if (!ReadAll(path, text)) return;  // never answered
  auto j = nlohmann::json::parse(text, nullptr, false);
  const char* fault = nullptr;
  if (j.is_discarded() || !j.is_object())
    fault = "not a consent record";
  else if (!j.contains("answer") || !j["answer"].is_string() || (j["answer"] != "yes" && j["answer"] != "no"))
    fault = "no answer \"yes\" or \"no\" in it";
  if (fault) {
    warning = "analytics: " + path + ": " + fault + "; counting no answer, nothing is sent";
    return;
  }
  mAnswer = j["answer"] == "yes" ? ConsentAnswer::Yes : ConsentAnswer::No;
  if (j.contains("delete_pending") && j["delete_pending"].is_array())
    for (auto& id : j["delete_pending"])
      if (id.is_string() && IsInstallId(id.get<std::string>())) mPending.push_back(id.get<std::string>());
}

bool ConsentRecord::Save(std::string& error) {
  if (mFolder.empty()) return true;
  nlohmann::ordered_json j;
  j["answer"] = mAnswer == ConsentAnswer::Yes ? "yes" : "no";
  if (!mPending.empty()) j["delete_pending"] = mPending;
  return WritePrivate(PathOf(kAnswerFile), j.dump() + "\n", error);
}

bool ConsentRecord::Store(ConsentAnswer answer, std::string& error) {
  mAnswer = answer;
  return answer == ConsentAnswer::None || Save(error);
}

const std::string& ConsentRecord::InstallId(std::string& warning) {
  warning.clear();
  if (!mIdLoaded && !mFolder.empty()) {
    std::string path = PathOf(kInstallIdFile), text;
    if (ReadAll(path, text)) {
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (IsInstallId(text))
        mInstallId = text;
      else
        warning = "analytics: " + path + ": not an install id; a new one replaces it";
    }
  }
  mIdLoaded = true;
  if (mInstallId.empty()) {
    mInstallId = NewInstallId();
    std::string error;
    if (!mFolder.empty() && !WritePrivate(PathOf(kInstallIdFile), mInstallId + "\n", error))
      warning = "analytics: " + error + "; the install id holds for this run only";
  }
  return mInstallId;
}

bool ConsentRecord::RetireInstallId(std::string& error) {
  std::string warning;
  if (!mIdLoaded) {
    // Only an id that exists is retired: never make one to delete it.
    std::error_code ec;
    if (!mFolder.empty() && fs::exists(PathOf(kInstallIdFile), ec)) InstallId(warning);
  }
  if (!mInstallId.empty() && std::find(mPending.begin(), mPending.end(), mInstallId) == mPending.end())
    mPending.push_back(mInstallId);
  mInstallId.clear();
  mIdLoaded = true;
  if (!Save(error)) return false;
  std::error_code ec;
  if (!mFolder.empty()) fs::remove(PathOf(kInstallIdFile), ec);
  if (ec) {
    error = "cannot remove " + PathOf(kInstallIdFile) + ": " + ec.message();
    return false;
  }
  return true;
}

bool ConsentRecord::Confirmed(const std::vector<std::string>& ids, std::string& error) {
  std::erase_if(mPending, [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
  return Save(error);
}

}  // namespace eng
