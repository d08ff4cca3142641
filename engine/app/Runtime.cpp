#include "engine/app/Runtime.h"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/app/AdOverlay.h"
#include "engine/app/AppHost.h"
#include "engine/app/EngineComponents.h"
#include "engine/app/StoreNotice.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/PrivateFile.h"
#include "engine/input/InputState.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/GraphicsLoss.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MainLoop.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Model.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneFile.h"
#include "engine/sdk/AnalyticsHub.h"
#include "engine/sdk/HouseAdsSdk.h"
#include "engine/sdk/RedactAddress.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

std::string EnvDir(const char* var, const char* fallbackUnderHome) {
  if (const char* v = std::getenv(var); v && *v) return (fs::path(v) / "burrow").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / fallbackUnderHome / "burrow").string();
}

// A headless run draws nothing and plays into a silent mixer. Its models,
// pictures and sounds are still read and checked whole, so a broken file
// fails as it does in the window, but what only a window or a sound device
// would use goes at once: vertices and pixels (which come back from the file
// if asked) and a sound's encoded bytes (its length stays).
std::unique_ptr<Asset> UndrawnModel(const std::string& path, std::string& error) {
  auto asset = Model::LoadFile(path, error);
  if (auto* model = static_cast<Model*>(asset.get())) {
    model->DropGeometry();
    for (auto& picture : model->pictures) picture->DropPixels();
  }
  // The decode's scratch is the largest a headless run ever holds: give it back now.
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  return asset;
}

std::unique_ptr<Asset> UndrawnPicture(const std::string& path, std::string& error) {
  auto asset = Picture::LoadFile(path, error);
  if (asset) static_cast<Picture&>(*asset).DropPixels();
  return asset;
}

std::unique_ptr<Asset> UnheardClip(const std::string& path, std::string& error) {
  auto asset = AudioClip::LoadFile(path, error);
  if (asset) std::vector<std::uint8_t>().swap(static_cast<AudioClip&>(*asset).bytes);
  return asset;
}

}  // namespace

std::string Runtime::FindContent(const std::string& given, const std::string& executable) {
  auto has = [](const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "scenes" / "build.json", ec);
  };
  if (!given.empty()) return has(given) ? fs::absolute(given).string() : std::string();
  std::vector<fs::path> candidates;
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(fs::path(executable), ec);
  if (!exe.empty()) {
    fs::path dir = exe.parent_path();
    candidates.push_back(dir);
    candidates.push_back(dir / ".." / "share" / "burrow");
    for (fs::path up = dir; !up.empty() && up != up.root_path(); up = up.parent_path()) candidates.push_back(up);
  }
#ifdef BURROW_SOURCE_DIR
  candidates.push_back(BURROW_SOURCE_DIR);
#endif
#ifdef BURROW_DATADIR
  candidates.push_back(BURROW_DATADIR);
#endif
  for (auto& c : candidates)
    if (!c.empty() && has(c)) return fs::weakly_canonical(fs::absolute(c, ec), ec).string();
  return {};
}

Runtime::Runtime(RuntimeOptions options) : mOptions(std::move(options)) {
  RegisterEngineComponents();
  mDataDir = mOptions.dataDir.empty() ? EnvDir("XDG_DATA_HOME", ".local/share") : mOptions.dataDir;
  mConfigDir = !mOptions.configDir.empty() ? mOptions.configDir
               : !mOptions.dataDir.empty() ? mOptions.dataDir
                                           : EnvDir("XDG_CONFIG_HOME", ".config");
  mLog.SetLevel(mOptions.logLevel);
  mLog.SetEcho(mOptions.logEcho);
  mRandom.Seed(mOptions.seed);
  mSettings = Settings::Defaults();

  mWorld = std::make_unique<World>();
  mWorld->SetDeterministicLoads(mOptions.headless);
  mBuildList = std::make_unique<BuildList>();
  mBuildList->SetAssets(&mAssets);
  mWorld->SetSceneSource(mBuildList.get());
  mPrefs = std::make_unique<PreferenceStore>();
  mPhysics = std::make_unique<PhysicsWorld>();
  mInput = std::make_unique<InputState>();
  mAudio = std::make_unique<AudioSystem>(mOptions.headless);
  mUi = std::make_unique<UiSystem>(*mWorld, *mInput);
  mAnalytics = std::make_unique<AnalyticsHub>();
  HouseAdsOptions ads;
  ads.mode = mOptions.ads;
  ads.fill = mOptions.adsFill;
  ads.latency = mOptions.adsLatency;
  ads.headless = mOptions.headless;
  ads.seed = mOptions.seed;
  ads.cap.on = mOptions.adsCap;
  // The cap is the device's: kept beside the store, but a new run's wipe leaves it.
  if (!mOptions.memoryStore) ads.cap.file = (fs::path(mDataDir) / "house-ads.json").string();
  mAds = std::make_unique<HouseAdsSdk>(ads);
  // The ads are drawn in the window only: headless runs and scripts see the
  // SDK's record, and a scripted click is never swallowed by a house ad.
  if (!mOptions.headless) mAdOverlay = std::make_unique<AdOverlay>(*mWorld, *mAds, mAssets);
  mHost = std::make_unique<AppHost>(mOptions.headless, "com.burrow.game");

  const bool window = !mOptions.headless;
  mAssets.AddLoader(typeid(AudioClip), {".wav", ".ogg"}, window ? &AudioClip::LoadFile : &UnheardClip);
  mAssets.AddLoader(typeid(Picture), {".png"}, window ? &Picture::LoadFile : &UndrawnPicture);
  mAssets.AddLoader(typeid(Model), {".glb"}, window ? &Model::LoadFile : &UndrawnModel, true);

  mWorld->AddSystem(mInput.get());
  mWorld->AddSystem(mPhysics.get());
  mWorld->AddSystem(mAudio.get());
  mWorld->AddSystem(mUi.get());
  if (mAdOverlay) mWorld->AddSystem(mAdOverlay.get());

  ApplySettings();
  Culture::SetCurrent(mOptions.culture.empty() ? Culture::FromEnvironment() : Culture::FromName(mOptions.culture));
  InstallFacades();
}

Runtime::~Runtime() {
  if (mWindow) GraphicsLoss::Watch({});
  InstallFacades();  // teardown callbacks still reach this runtime
  mWorld.reset();    // components go before the systems they use
  if (mAnalytics) mAnalytics->Flush(2.0);
  if (sCurrent == this) {
    sCurrent = nullptr;
    World::SetCurrent(nullptr);
    Log::SetCurrent(nullptr);
    Time::SetCurrent(nullptr);
    Random::SetCurrent(nullptr);
    AssetLibrary::SetCurrent(nullptr);
    Prefs::SetCurrent(nullptr);
    Physics::SetCurrent(nullptr);
    InputState::SetCurrent(nullptr);
    AudioSystem::SetCurrent(nullptr);
    UiSystem::SetCurrent(nullptr);
    AnalyticsService::SetCurrent(nullptr);
    AdsService::SetCurrent(nullptr);
    Application::SetHost(nullptr);
  }
}

void Runtime::InstallFacades() {
  sCurrent = this;
  World::SetCurrent(mWorld.get());
  Log::SetCurrent(&mLog);
  Time::SetCurrent(mWorld ? &mWorld->time() : nullptr);
  Random::SetCurrent(&mRandom);
  AssetLibrary::SetCurrent(&mAssets);
  Prefs::SetCurrent(mPrefs.get());
  Physics::SetCurrent(mPhysics.get());
  InputState::SetCurrent(mInput.get());
  AudioSystem::SetCurrent(mAudio.get());
  UiSystem::SetCurrent(mUi.get());
  AnalyticsService::SetCurrent(mAnalytics.get());
  AdsService::SetCurrent(mAds.get());
  Application::SetHost(mHost.get());
}

int Runtime::Start(std::string& error) {
  InstallFacades();
  std::error_code ec;
  if (!mOptions.memoryStore) {
    PrivateFile::MakeFolders(mDataDir, ec);
    if (ec) {
      error = "cannot create the data folder " + mDataDir + ": " + ec.message();
      return 2;
    }
    std::string logPath = (fs::path(mDataDir) / "log.txt").string();
    std::string startLine = "burrow " + mOptions.version + ": content " +
                            (mOptions.contentDir.empty() ? std::string("(none)") : mOptions.contentDir) + ", data " +
                            mDataDir + ", analytics " + RedactAddress(mOptions.analytics) + ", culture " +
                            Culture::Current().name;
    if (!mLog.OpenFile(logPath, startLine))
      Log::Warning("cannot write the log file " + logPath + ": logging to stderr only");
  }
  Settings::LoadReport report;
  mSettings = Settings::Load((fs::path(mConfigDir) / "settings.json").string(), report);
  for (const auto& w : report.warnings) Log::Warning(w);
  mKeepSettingsFile = report.keepFile;
  ApplySettings();

  if (mOptions.memoryStore) {
    mPrefs->OpenInMemory();
  } else {
    std::string message;
    auto status = mPrefs->Open((fs::path(mDataDir) / "prefs.sqlite3").string(), message);
    switch (status) {
      case PreferenceStore::OpenStatus::Ok:
        break;
      case PreferenceStore::OpenStatus::Recovered:
        Log::Warning(message);
        break;
      case PreferenceStore::OpenStatus::Locked:
      case PreferenceStore::OpenStatus::ReadOnly:
      case PreferenceStore::OpenStatus::Failed:
        error = message;
        return 2;
    }
  }
  if (mOptions.freshStore) mPrefs->DeleteAll();
  // A disk that fills up mid-run: the player is told, the writes wait and are retried.
  mStoreNotice = std::make_unique<StoreNotice>(*mWorld, *mPrefs, !mOptions.headless);
  mWorld->AddSystem(mStoreNotice.get());

  mAnalytics->SetHttpTransportFactory(HttpClient::Factory());
  std::string consentWarning;  // the player's answer sits beside the upload queue; tests keep theirs in memory
  mAnalytics->UseConsentFolder(mOptions.memoryStore ? std::string() : mDataDir, consentWarning);
  if (!consentWarning.empty()) Log::Warning(consentWarning);
  if (!mOptions.consent.empty())
    mAnalytics->OverrideConsent(mOptions.consent == "yes" ? ConsentAnswer::Yes : ConsentAnswer::No);
  std::string analyticsWarning;  // a sink that cannot open leaves analytics off, the game plays on
  if (!mAnalytics->Configure(mOptions.analytics, mDataDir, error, analyticsWarning)) return 2;
  if (!analyticsWarning.empty()) Log::Warning(analyticsWarning);

  mContentDir = mOptions.contentDir;
  if (!mContentDir.empty()) {
    mAssets.SetRoot((fs::path(mContentDir) / "assets").string());
    std::string listError;
    if (!mBuildList->Load(mContentDir, listError)) {
      error = listError;
      return 2;
    }
  }
  // Reading the scene needs no window, and opening one takes the longest.
  if (!mOptions.headless && mOptions.firstScene && mWorld->LoadScene(*mOptions.firstScene, true))
    mFirstAhead = mOptions.firstScene;

  if (!mOptions.headless) {
    mUi->PrefetchFont();
    mWindow = std::make_unique<Window>(*mWorld, *mInput, *mUi);
    WindowOptions wo;
    wo.width = mSettings.windowWidth;
    wo.height = mSettings.windowHeight;
    wo.fullscreen = mSettings.fullscreen;
    wo.vsync = mSettings.vsync;
    wo.maxFps = mSettings.maxFps;
    wo.renderScale = mSettings.renderScale;
    wo.screenshotPath = mOptions.screenshotPath;
    wo.screenshotFrame = mOptions.screenshotFrame;
    wo.dataDir = mDataDir;
    if (!mWindow->Open(wo, error)) {
      mWindow.reset();
      return 3;
    }
    mWorld->AddSystem(mWindow.get());
    GraphicsLoss::Watch([window = mWindow.get()] { window->ReloadGraphics(); });
    OverlaySources sources;
    sources.prefs = [this] { return mPrefs->All(); };
    sources.analytics = [this] {
      std::vector<std::string> lines;
      for (auto& e : mAnalytics->Events()) {
        std::string line = e.name;
        for (auto& [k, v] : e.parameters) line += " " + k + "=" + v;
        lines.push_back(line);
      }
      return lines;
    };
    sources.ads = [this] { return mAds->Record().calls; };
    mWindow->SetOverlaySources(std::move(sources));
  }
  return 0;
}

bool Runtime::LoadFirstScene(const SceneKey& key, std::string& error) {
  InstallFacades();
  if (mFirstAhead && mFirstAhead->index == key.index && mFirstAhead->name == key.name) {
    mFirstAhead.reset();
    mWorld->FinishBackgroundLoad();
  } else if (!mWorld->LoadScene(key, false)) {
    error = "cannot load the first scene " + key.Describe();
    return false;
  }
  mWorld->ApplyPendingLoads();
  if (!mWorld->LastLoadError().empty()) {
    error = mWorld->LastLoadError();
    return false;
  }
  return true;
}

void Runtime::Frame() {
  InstallFacades();
  double dt = mOptions.dt;
  if (mWindow) {
    std::uint64_t now = SDL_GetPerformanceCounter();
    double freq = double(SDL_GetPerformanceFrequency());
    dt = mLastTicks ? double(now - mLastTicks) / freq : 1.0 / 60.0;
    mLastTicks = now;
    if (dt > 1.0 / 3.0) dt = 1.0 / 3.0;  // a stall is not a leap in game time
    if (mWindow->Paused()) {
      // Backgrounded like a phone app: keep the window alive, advance nothing.
      mWindow->PollInput();
      MainLoop::Idle();
      return;
    }
  }
  // The SDK's own timers go on while a full-screen ad holds the game clock.
  mAds->Tick(mWorld->time().unscaledTime);
  mWorld->Frame(dt);
  mAnalytics->Pump();
}

bool Runtime::KeepRunning() const {
  return mWindow && mWindow->IsOpen() && !mWindow->QuitRequested() && !mHost->QuitRequested();
}

void Runtime::RunUntilQuit() {
  while (KeepRunning()) Frame();
}

void Runtime::ApplySettings() {
  mAudio->SetVolumes(mSettings.masterVolume, mSettings.musicVolume, mSettings.effectsVolume);
  mInput->ApplySettings(mSettings);
  mUi->SetSettings(&mSettings);
}

bool Runtime::SaveSettings(std::string& error) {
  ApplySettings();  // a choice in the settings panel counts from now, not from the next start
  std::string path = (fs::path(mConfigDir) / "settings.json").string();
  if (mKeepSettingsFile) {
    // The refused file may be the player's own; the change holds for this run only.
    if (!std::exchange(mToldSettingsKept, true))
      Log::Warning(path + ": not saved, the file that could not be used is left as it is");
    return true;
  }
  return mSettings.Save(path, error);
}

}  // namespace eng
