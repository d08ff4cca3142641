#pragma once
// How often the house-ads service fills an interstitial, as a real ad network
// caps a device: nothing in the first minutes after the service first started
// on this device, then one only when enough time has passed since the last
// interstitial was shown. Both moments are kept in the service's own file, so
// a restart does not reset them. Times are seconds since the epoch.

#include <optional>
#include <string>

namespace eng {

struct AdFrequencyCapOptions {
  bool on = true;
  double quietSeconds = 300.0;    // after the first initialisation on this device
  double spacingSeconds = 180.0;  // after the last interstitial shown
  std::string file;               // where the two moments are kept; empty: this run only
};

class AdFrequencyCap {
 public:
  explicit AdFrequencyCap(AdFrequencyCapOptions options);

  /// The service has initialised: reads the file, and stamps the device's
  /// first initialisation when it holds none. A broken file is moved aside.
  void Initialized(double now);
  /// Whether a load asked for at `now` may fill.
  bool AllowsFill(double now) const;
  /// An interstitial went on screen at `now`.
  void Shown(double now);
  /// Turned on after initialisation, the cap counts the service as initialised at `now`.
  void SetOn(bool on, double now);

 private:
  void Read();
  void Write();

  AdFrequencyCapOptions mOptions;
  std::optional<double> mFirstInitialized;
  std::optional<double> mLastShown;
  bool mRead = false;
  bool mInitialized = false;
  bool mToldWriteFailed = false;
};

}  // namespace eng
