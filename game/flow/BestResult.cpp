/*
 * Keeps one day count in a JSON file. Record gets the old value through Read and writes only when
 * the new one is higher. The value -1 means no result, so a run of 0 days still counts as one.
 */
#include "game/flow/BestResult.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"

namespace game {

namespace fs = std::filesystem;

namespace {
constexpr const char* kDaysField = "daysSurvived";
}

std::string BestResult::DefaultPath() {
  auto* rt = eng::Runtime::Current();
  return rt ? (fs::path(rt->configDir()) / kFileName).string() : std::string();
}

int BestResult::Read(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return -1;
  nlohmann::json j;
  if (fs::is_regular_file(path, ec)) {
    std::ifstream in(path);
    // The last argument turns exceptions off, so broken text comes back as a discarded value. A
    // path that is not a regular file leaves j null, and both cases end in the warning below.
    j = nlohmann::json::parse(in, nullptr, false);
  }
  if (j.is_discarded() || !j.is_object() || !j.contains(kDaysField) || !j[kDaysField].is_number_integer()) {
    eng::Log::Warning(path + ": not a best-result file; counting no best result");
    return -1;
  }
  auto days = j[kDaysField].get<long long>();
  // Values too large for an int are capped, so 3000000000 reads as 2147483647.
  return days < 0 ? -1 : days > 0x7fffffff ? 0x7fffffff : int(days);
}

int BestResult::Record(const std::string& path, int days) {
  int best = Read(path);
  // With 7 kept, a run of 5 returns 7 and leaves the file alone.
  if (days <= best || path.empty()) return std::max(best, days);
  std::error_code ec;
  if (!eng::PrivateFile::Replace(path, nlohmann::json{{kDaysField, days}}.dump() + "\n", ec))
    eng::Log::Warning(path + ": cannot keep the best result");
  return days;
}

}  // namespace game
