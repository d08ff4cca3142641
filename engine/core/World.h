#pragma once
// World: the loaded scenes, the objects kept across loads, the game clock and
// the frame loop. One per Runtime; facades reach the current one.
//
// A frame, in this order:
//  1. systems poll input
//  2. fixed steps while accumulated time >= fixedDeltaTime: FixedUpdate of
//     every live component, one physics step, then physics events
//  3. Start of components that became live and have not started, then Update
//  4. due sequences resume
//  5. LateUpdate, then systems render
//  6. end of frame: delayed destroys, free destroyed objects, apply scene loads
// Components that become live are also started before the fixed steps, so a
// FixedUpdate never runs before its Start.
//
// While the game clock is held (something covers the whole game, as an app
// is paused under a full-screen ad) a frame advances no game time, runs no
// fixed step and resumes no sequence, and only the kept objects (the services
// that outlive scenes) get Start, Update and LateUpdate. Systems still poll,
// render and end the frame.

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FramePhases.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {

/// A platform service that the frame loop drives (physics, input, render...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PollInput() {}
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void DeliverPhysicsEvents() {}
  virtual void LateFrame() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  virtual void OnObjectDeactivated(GameObject& /*object*/) {}
  virtual void OnComponentDestroyed(Component& /*component*/) {}
  /// At the start of the first frame in which the game clock holds or runs again.
  virtual void OnClockHeld(bool /*held*/) {}
};

struct SceneKey {
  int index = -1;
  std::string name;  // used when not empty
  static SceneKey Index(int i) { return {i, {}}; }
  static SceneKey Name(std::string n) { return {-1, std::move(n)}; }
  std::string Describe() const;
};

struct SceneEntry {
  int buildIndex = -1;
  std::string name;
  std::string path;
};

/// Opaque parsed scene, made off the main thread.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
};

/// Where scenes come from: the build list and the scene-file loader.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool Resolve(const SceneKey& key, SceneEntry& entry, std::string& error) const = 0;
  /// Reads and parses; thread-safe, runs off the main thread for background loads.
  virtual std::shared_ptr<const PreparedScene> Prepare(const SceneEntry& entry, std::string& error) const = 0;
  /// Builds the objects into `scene` (activation is suspended meanwhile).
  virtual bool Instantiate(const PreparedScene& prepared, World& world, Scene& scene, std::string& error) const = 0;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current() { return sCurrent; }
  static void SetCurrent(World* w) { sCurrent = w; }

  TimeState& time() { return mTime; }

  // --- objects ---
  /// New object in the active scene (or `scene`), active, at the origin.
  GameObject& CreateObject(std::string name, Scene* scene = nullptr);
  /// Removes the object and its children from all further callbacks now; frees at frame end.
  void Destroy(GameObject& object, double delay = 0.0);
  void Destroy(Component& component);
  /// Marks a root object to survive scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // --- scenes ---
  void SetSceneSource(const SceneSource* source) { mSource = source; }
  const SceneSource* sceneSource() const { return mSource; }
  /// Queues a load; "at once" applies at the end of this frame, background at
  /// the end of a later one. An unknown scene logs an error and returns false.
  bool LoadScene(const SceneKey& key, bool background);
  /// Applies queued loads now (the runtime does this before the first frame).
  void ApplyPendingLoads();
  /// Waits for the background load under way, if any, and applies it now.
  void FinishBackgroundLoad();
  bool LoadPending() const { return mPendingNow.has_value() || mPendingBackground.has_value(); }
  /// When set, a background load waits for its parse at the end of the next
  /// frame, so headless runs are repeatable.
  void SetDeterministicLoads(bool on) { mDeterministicLoads = on; }
  Scene* ActiveScene() const { return mActive.get(); }
  /// Why the last applied load failed; empty after a load that succeeded.
  const std::string& LastLoadError() const { return mLastLoadError; }
  Scene& KeptScene() { return *mKept; }
  /// Kept objects, then the active scene.
  std::vector<Scene*> LoadedScenes() const;
  /// Builds an empty active scene (tests build scenes in code this way).
  Scene& NewScene(std::string name = "test", int buildIndex = -1);

  // --- look-ups ---
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObject([&](GameObject& o) {
      if (found || !(includeInactive || o.activeInHierarchy())) return;
      found = o.GetComponent<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject([&](GameObject& o) {
      if (!(includeInactive || o.activeInHierarchy())) return;
      for (T* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
  }
  /// Every live object of the loaded scenes, in scene order.
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;
  GameObject* FindObject(const std::string& path) const;

  // --- the loop ---
  void AddSystem(EngineSystem* system) { mSystems.push_back(system); }
  void RemoveSystem(EngineSystem* system);
  void Frame(double dt);
  /// This frame's time per phase so far, or the last frame's between frames;
  /// the window fills in the drawing's.
  FramePhases& phases() { return mPhases; }
  /// The last whole frame's, while the next one runs (the overlay shows them).
  const FramePhases& lastPhases() const { return mLastPhases; }
  /// Holds or releases the game clock; the change counts from the next frame,
  /// so a frame never runs half held.
  void HoldClock(bool held) { mHoldClock = held; }
  bool ClockHoldRequested() const { return mHoldClock; }
  /// Runs `fn` as component callback `callback`; a missing reference or other
  /// error stops only this callback and is logged once per component and field.
  template <class F>
  void Guard(Component& c, const char* callback, F&& fn) {
    try {
      fn();
    } catch (...) {
      ReportError(c, callback, std::current_exception());
    }
  }
  /// Logs the error that escaped a callback or sequence.
  void ReportError(Component& c, const char* callback, std::exception_ptr error);

  // --- building a whole scene at once (the scene loader) ---
  /// While suspended, new objects and components get no callbacks; Resume
  /// activates them in order, so every object is awake before any starts.
  void SuspendActivation() { ++mSuspended; }
  void ResumeActivation(Scene& scene);
  bool ActivationSuspended() const { return mSuspended > 0; }

 private:
  // Lifecycle plumbing that objects and components report to.
  friend class GameObject;
  friend class Component;
  void OnComponentAttached(GameObject& object, Component& component);
  void RefreshActivation(GameObject& object);
  void OnComponentEnabledChanged(Component& component);
  void MarkStructureDirty() { mDirty = true; }
  /// Components with running sequences, so a frame does not scan every component.
  void TrackSequenced(Component& c) {
    c.mInSequenceList = true;
    mSequenced.push_back(&c);
  }
  void ForgetSequenced(Component& c);

  struct DelayedDestroy {
    double at;
    Ref<GameObject> target;
  };
  struct PendingLoad {
    SceneEntry entry;
    std::shared_future<std::shared_ptr<const PreparedScene>> future;
    std::shared_ptr<std::string> error;
    std::int64_t requestedFrame = 0;
  };

  void RebuildLive();
  void StartPending(bool keptOnly = false);
  bool Runs(const Component& c, bool held) const { return !held || c.gameObject().scene() == mKept.get(); }
  void ResumeSequences();
  void FreeDestroyed();
  void ApplyLoad(const SceneEntry& entry, std::shared_ptr<const PreparedScene> prepared, const std::string& error);
  void UnloadScene(Scene& scene);
  void DestroyNow(GameObject& object);
  void Deliver(GameObject& object, bool nowActive);

  static inline World* sCurrent = nullptr;

  TimeState mTime;
  FramePhases mPhases;
  FramePhases mLastPhases;
  double mAccumulator = 0.0;
  std::unique_ptr<Scene> mActive;
  std::unique_ptr<Scene> mKept;
  const SceneSource* mSource = nullptr;
  std::vector<EngineSystem*> mSystems;
  std::vector<Component*> mLive;
  std::vector<Component*> mSequenced;
  bool mAnyUnstarted = false;
  bool mDirty = true;
  int mSuspended = 0;
  bool mHasDestroyed = false;
  std::vector<DelayedDestroy> mDelayed;
  std::optional<SceneEntry> mPendingNow;
  std::optional<PendingLoad> mPendingBackground;
  bool mDeterministicLoads = true;
  bool mHoldClock = false;
  std::set<std::string> mReported;
  std::string mLastLoadError;
};

// Free look-ups through the current world, as game code reads them.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Current() ? World::Current()->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Current() ? World::Current()->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
void Destroy(GameObject& object, double delay = 0.0);
void DontDestroyOnLoad(GameObject& object);

}  // namespace eng
