/*
 * Decides whether an interstitial may fill, from two stored moments: the first initialisation and
 * the last one shown. Initialized loads them from a JSON file once, Shown updates the second, and
 * AllowsFill compares both with the caller's clock. While the cap is off, fills are allowed and
 * nothing is recorded.
 */
#include "engine/sdk/AdFrequencyCap.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/FileStamp.h"
#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFirstField = "firstInitialized";
constexpr const char* kShownField = "lastInterstitialShown";
}  // namespace

AdFrequencyCap::AdFrequencyCap(AdFrequencyCapOptions options) : mOptions(std::move(options)) {}

// The flag is set even when the cap is off, so SetOn can catch up later. A stored first moment is
// never overwritten here.
void AdFrequencyCap::Initialized(double now) {
  mInitialized = true;
  if (!mOptions.on) return;
  if (!mRead) Read();
  if (mFirstInitialized) return;
  mFirstInitialized = now;
  Write();
}

// With the default 300 and 180 seconds, a first start at 1000 allows fills from 1300; one shown at
// 1400 blocks until 1580.
bool AdFrequencyCap::AllowsFill(double now) const {
  if (!mOptions.on) return true;
  // Asked before initialisation has been seen: the device is as new as it gets.
  if (!mFirstInitialized || now - *mFirstInitialized < mOptions.quietSeconds) return false;
  return !mLastShown || now - *mLastShown >= mOptions.spacingSeconds;
}

void AdFrequencyCap::Shown(double now) {
  if (!mOptions.on) return;
  mLastShown = now;
  Write();
}

void AdFrequencyCap::SetOn(bool on, double now) {
  bool was = mOptions.on;
  mOptions.on = on;
  if (on && !was && mInitialized) Initialized(now);
}

void AdFrequencyCap::Read() {
  mRead = true;
  const std::string& path = mOptions.file;
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return;
  nlohmann::json j;
  if (fs::is_regular_file(path, ec)) {
    std::ifstream in(path);
    // Exceptions are off: bad JSON yields a discarded value, which is not an object, so both
    // stamps stay empty.
    j = nlohmann::json::parse(in, nullptr, false);
  }
  auto stamp = [&](const char* field) -> std::optional<double> {
    if (!j.is_object() || !j.contains(field) || !j[field].is_number()) return std::nullopt;
    return j[field].get<double>();
  };
  mFirstInitialized = stamp(kFirstField);
  mLastShown = stamp(kShownField);
  // A missing last-shown field is fine, but one that is not a number makes the file broken.
  bool shownOk = !j.is_object() || !j.contains(kShownField) || mLastShown;
  if (mFirstInitialized && shownOk) return;
  // Kept for whoever wants to look; the cap starts again as on a new device.
  std::string aside = path + ".broken-" + FileStamp();
  fs::rename(path, aside, ec);
  Log::Warning(path + ": not a house-ads file" + (ec ? std::string() : ", moved aside as " + aside) +
               "; the ad cap starts afresh");
  mFirstInitialized.reset();
  mLastShown.reset();
}

void AdFrequencyCap::Write() {
  const std::string& path = mOptions.file;
  if (path.empty()) return;
  nlohmann::json j = nlohmann::json::object();
  if (mFirstInitialized) j[kFirstField] = *mFirstInitialized;
  if (mLastShown) j[kShownField] = *mLastShown;
  std::error_code ec;
  std::string tmp = path + ".tmp";
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump() << "\n";
    written = bool(out);
  }
  // Renaming a finished temporary file keeps a half-written one from replacing the old.
  if (written) fs::rename(tmp, path, ec);
  if (written && !ec) return;
  fs::remove(tmp, ec);
  if (!std::exchange(mToldWriteFailed, true))
    Log::Warning(path + ": cannot keep the ad cap; it holds for this run only");
}

}  // namespace eng
