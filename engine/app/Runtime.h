#pragma once
// Runtime: everything one process of the game owns — the world and its
// scenes, the log, the clock and random source, assets and the build list,
// the progress store, physics, input, UI, audio, the window (not headless)
// and the two SDKs — and the facades that reach them. Every test builds its
// own Runtime.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"

namespace eng {

class PreferenceStore;
class PhysicsWorld;
class InputState;
class AudioSystem;
class UiSystem;
class Window;
class AnalyticsHub;
class HouseAdsSdk;
class AdOverlay;
class StoreNotice;
class BuildList;
class AppHost;

struct RuntimeOptions {
  bool headless = true;
  std::string contentDir;  // scenes/ and assets/; empty: found next to the program
  std::string dataDir;     // empty: $XDG_DATA_HOME/burrow
  std::string configDir;   // empty: $XDG_CONFIG_HOME/burrow, or dataDir when given
  double dt = 1.0 / 60.0;  // headless frame time
  std::uint64_t seed = 1;
  LogLevel logLevel = LogLevel::Info;
  bool logEcho = true;             // entries also to stderr
  bool memoryStore = false;        // the store lives in memory (tests)
  bool freshStore = false;         // start with an empty store
  std::string analytics = "file";  // file | http:URL | off | memory
  std::string consent;             // yes | no: this run's own answer; empty: the player's stored one
  std::string ads = "auto";        // auto | manual | off
  double adsFill = 1.0;
  double adsLatency = 0.3;
  bool adsCap = true;   // the house-ads service caps how often interstitials fill
  std::string culture;  // empty: from the environment
  std::string screenshotPath;
  long long screenshotFrame = -1;
  std::string version = "0";  // the game's, for the log's start line
  /// The scene LoadFirstScene will be asked for: with a window, Start reads
  /// it (models and all) on another thread while the window opens.
  std::optional<SceneKey> firstScene;

  /// What tests start from: the store in memory, a quiet log, events kept in memory.
  static RuntimeOptions ForTests() {
    RuntimeOptions o;
    o.memoryStore = true;
    o.logEcho = false;
    o.analytics = "memory";
    return o;
  }
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// Opens the data folder, the store, the SDKs and (not headless) the window.
  /// Returns 0, or the process exit code with `error` set (2: store locked or read-only).
  int Start(std::string& error);
  /// Loads a scene at once, before the first frame.
  bool LoadFirstScene(const SceneKey& key, std::string& error);
  /// One frame: the headless frame time, or the real one with a window.
  void Frame();
  /// Runs frames until the window closes (windowed play).
  void RunUntilQuit();
  /// Whether windowed play goes on: the window is open and nobody asked to quit.
  bool KeepRunning() const;

  static Runtime* Current() { return sCurrent; }

  const RuntimeOptions& options() const { return mOptions; }
  World& world() { return *mWorld; }
  LogSink& log() { return mLog; }
  RandomSource& random() { return mRandom; }
  AssetLibrary& assets() { return mAssets; }
  BuildList& buildList() { return *mBuildList; }
  PreferenceStore& prefs() { return *mPrefs; }
  PhysicsWorld& physics() { return *mPhysics; }
  InputState& input() { return *mInput; }
  AudioSystem& audio() { return *mAudio; }
  UiSystem& ui() { return *mUi; }
  Window* window() { return mWindow.get(); }
  AnalyticsHub& analytics() { return *mAnalytics; }
  HouseAdsSdk& ads() { return *mAds; }
  Settings& settings() { return mSettings; }
  /// Applies the settings to the running game, then writes them.
  bool SaveSettings(std::string& error);
  const std::string& dataDir() const { return mDataDir; }
  /// The settings folder (settings.json and the game's other player files).
  const std::string& configDir() const { return mConfigDir; }
  const std::string& contentDir() const { return mContentDir; }

  /// Finds the content folder: given, next to the executable, in the source
  /// tree, or in the install prefix. Empty when none has scenes/build.json.
  static std::string FindContent(const std::string& given, const std::string& executable);

 private:
  std::optional<SceneKey> mFirstAhead;  // being read since Start
  void InstallFacades();
  /// Hands the player's settings to audio, input and the UI.
  void ApplySettings();

  static inline Runtime* sCurrent = nullptr;

  RuntimeOptions mOptions;
  std::string mDataDir;
  std::string mConfigDir;
  std::string mContentDir;
  LogSink mLog;
  RandomSource mRandom;
  AssetLibrary mAssets;
  Settings mSettings;
  bool mKeepSettingsFile = false;  // the settings file was refused: never written over
  bool mToldSettingsKept = false;
  std::unique_ptr<World> mWorld;
  std::unique_ptr<BuildList> mBuildList;
  std::unique_ptr<PreferenceStore> mPrefs;
  std::unique_ptr<PhysicsWorld> mPhysics;
  std::unique_ptr<InputState> mInput;
  std::unique_ptr<AudioSystem> mAudio;
  std::unique_ptr<UiSystem> mUi;
  std::unique_ptr<Window> mWindow;
  std::unique_ptr<AnalyticsHub> mAnalytics;
  std::unique_ptr<HouseAdsSdk> mAds;
  std::unique_ptr<AdOverlay> mAdOverlay;
  std::unique_ptr<StoreNotice> mStoreNotice;
  std::unique_ptr<AppHost> mHost;
  std::uint64_t mLastTicks = 0;
};

}  // namespace eng
