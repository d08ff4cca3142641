/*
 * Runs the lifecycle of objects and components, the frame loop and scene loads. Hooks run through
 * Guard, and the flags mAwoken, mLive and mStarted record which of them a component has had.
 * Changes to the structure set mDirty, and RebuildLive then refreshes mLive, the flat list that
 * the frame's loops walk. Destroying only marks things dead; the memory goes in FreeDestroyed or
 * UnloadScene, so loops can test IsAlive on what they hold. Loads are queued and normally applied
 * as the last step of a frame.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/StartWork.h"

namespace eng {

namespace {
// Frame times summed in floating point can end a hair below fixedDeltaTime; the slack still counts
// that as a full step instead of slipping it to the next frame.
constexpr double kStepSlack = 1e-9;
constexpr int kMaxFixedStepsPerFrame = 10;  // no spiral of death after a stall
}  // namespace

std::string SceneKey::Describe() const {
  return name.empty() ? "build index " + std::to_string(index) : "\"" + name + "\"";
}

World::World() : mKept(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

// The active scene goes first, so its OnDisable and OnDestroy hooks can still reach the kept
// services. Both unload while the other members exist, because DestroyNow calls the systems.
World::~World() {
  if (mActive) UnloadScene(*mActive);
  UnloadScene(*mKept);
  mActive.reset();
  mKept.reset();
  if (sCurrent == this) sCurrent = nullptr;
}

// The old scene is unloaded and freed at once, not at the end of the frame, so pointers into it
// are dead on return.
Scene& World::NewScene(std::string name, int buildIndex) {
  if (mActive) UnloadScene(*mActive);
  mActive = std::make_unique<Scene>(std::move(name), buildIndex);
  mDirty = true;
  return *mActive;
}

std::vector<Scene*> World::LoadedScenes() const {
  // Kept objects first: the services that outlive scenes start and update
  // before the scene that uses them.
  std::vector<Scene*> out{mKept.get()};
  if (mActive) out.push_back(mActive.get());
  return out;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  for (Scene* s : LoadedScenes()) {
    auto& objs = s->Objects();
    // The size is read again on each turn because `fn` may create objects; those appended to this
    // list are visited too.
    for (std::size_t i = 0; i < objs.size(); ++i)
      if (objs[i] && objs[i]->IsAlive()) fn(*objs[i]);
  }
}

GameObject* World::FindObject(const std::string& path) const {
  for (Scene* s : LoadedScenes())
    if (auto* o = s->Find(path)) return o;
  return nullptr;
}

// `ref` stays valid when hooks add more objects, since the list owns objects by pointer. While
// activation is suspended mActiveCached is left alone, and ResumeActivation later finds the
// difference and delivers the hooks.
GameObject& World::CreateObject(std::string name, Scene* scene) {
  if (!scene) scene = mActive ? mActive.get() : &NewScene();
  auto obj = std::make_unique<GameObject>(*this, scene, std::move(name));
  GameObject& ref = *obj;
  scene->Objects().push_back(std::move(obj));
  mDirty = true;
  if (!ActivationSuspended()) {
    ref.mActiveCached = ref.activeInHierarchy();
    if (ref.mActiveCached) Deliver(ref, true);
  }
  return ref;
}

void World::OnComponentAttached(GameObject& object, Component& component) {
  mDirty = true;
  if (ActivationSuspended() || !object.mActiveCached) return;
  component.mAwoken = true;
  Guard(component, "Awake", [&] { component.Awake(); });
  // Awake may have destroyed or disabled the component or deactivated its object, so all of it is
  // checked again. It may also have switched the component off and on, which already ran OnEnable
  // and set mLive.
  if (component.IsAlive() && component.IsEnabled() && object.activeInHierarchy() && !component.mLive) {
    component.mLive = true;
    Guard(component, "OnEnable", [&] { component.OnEnable(); });
  }
}

void World::Deliver(GameObject& object, bool nowActive) {
  auto& comps = object.components();
  if (nowActive) {
    // Hooks may add components, deactivate the object or destroy it, so size and state are tested
    // on every turn. Disabled components get Awake as well, but not OnEnable.
    for (std::size_t i = 0; i < comps.size() && object.IsAlive() && object.activeInHierarchy(); ++i) {
      Component& c = *comps[i];
      if (!c.IsAlive()) continue;
      if (!c.mAwoken) {
        c.mAwoken = true;
        Guard(c, "Awake", [&] { c.Awake(); });
      }
      if (c.IsAlive() && c.IsEnabled() && !c.mLive && object.activeInHierarchy()) {
        c.mLive = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
      }
    }
  } else {
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Component& c = *comps[i];
      // Sequences stop even on a component that is not live, so a disabled one does not go on
      // running them on an inactive object.
      c.StopAllSequences();
      if (c.mLive) {
        c.mLive = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
      }
    }
    for (auto* s : mSystems) s->OnObjectDeactivated(object);
  }
}

void World::RefreshActivation(GameObject& root) {
  mDirty = true;
  if (ActivationSuspended()) return;
  // Pre-order walk: a parent's hooks run before its children's.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // mActiveCached is the state last delivered, so only real changes run hooks. A child that is
    // switched off itself stays inactive when its parent comes on: false equals false, and nothing
    // is delivered.
    bool now = o->activeInHierarchy();
    if (now != o->mActiveCached) {
      o->mActiveCached = now;
      Deliver(*o, now);
    }
    auto& kids = o->transform().children();
    // Pushed in reverse so that the first child is popped first: children A, B go on as B, A, and
    // A's whole subtree is done before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

void World::OnComponentEnabledChanged(Component& c) {
  mDirty = true;
  if (ActivationSuspended() || !c.IsAlive()) return;
  bool shouldLive = c.IsEnabled() && c.gameObject().activeInHierarchy();
  if (shouldLive && !c.mLive) {
    // A sibling's hook can enable this component before Deliver's loop reaches it, so Awake may
    // still be due. The flags set here make Deliver skip it afterwards.
    if (!c.mAwoken) {
      c.mAwoken = true;
      Guard(c, "Awake", [&] { c.Awake(); });
    }
    c.mLive = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
  } else if (!shouldLive && c.mLive) {
    c.mLive = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

// Suspensions nest, and only the call that brings the count to zero delivers anything. It walks
// `scene` alone. An object that an earlier hook already activated has a matching mActiveCached and
// is passed over.
void World::ResumeActivation(Scene& scene) {
  if (mSuspended > 0) --mSuspended;
  if (mSuspended > 0) return;
  mDirty = true;
  // Scene order: parents come before children in the object list.
  auto& objs = scene.Objects();
  for (std::size_t i = 0; i < objs.size(); ++i) {
    if (!objs[i] || !objs[i]->IsAlive()) continue;
    GameObject& o = *objs[i];
    bool now = o.activeInHierarchy();
    if (now == o.mActiveCached) continue;
    o.mActiveCached = now;
    if (now) Deliver(o, true);
  }
}

// Runs the closing hooks now but frees nothing, so mLive and loops in progress keep valid
// pointers. The children are walked through a copy because hooks may change the parent's list.
void World::DestroyNow(GameObject& object) {
  if (!object.IsAlive()) return;
  // Children first go with their parent.
  for (Transform* child : std::vector<Transform*>(object.transform().children())) DestroyNow(child->gameObject());
  bool wasActive = object.mActiveCached;
  // Every component is disabled before the first OnDestroy runs, and clearing mLive before the
  // hook keeps OnDisable from running twice.
  for (auto& c : object.components()) {
    c->StopAllSequences();
    if (c->mLive) {
      c->mLive = false;
      Guard(*c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
  if (wasActive)
    for (auto* s : mSystems) s->OnObjectDeactivated(object);
  for (auto& c : object.components()) {
    // A component that was never awake gets no OnDestroy. Marking dead waits for a later loop, so
    // siblings still count as alive during these hooks.
    if (c->mAwoken) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    for (auto* s : mSystems) s->OnComponentDestroyed(*c);
  }
  object.mActiveCached = false;
  for (auto& c : object.components()) c->MarkDead();
  object.MarkDestroyed();
  mHasDestroyed = true;
  mDirty = true;
}

// The delay counts game time, so it stands still while the clock is held. Zero or a negative delay
// destroys at once.
void World::Destroy(GameObject& object, double delay) {
  if (delay > 0.0) {
    mDelayed.push_back({mTime.time + delay, Ref<GameObject>(&object)});
    return;
  }
  DestroyNow(object);
}

void World::Destroy(Component& c) {
  if (!c.IsAlive()) return;
  c.StopAllSequences();
  if (c.mLive) {
    c.mLive = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
  if (c.mAwoken) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  for (auto* s : mSystems) s->OnComponentDestroyed(c);
  // The dead component keeps its place in the object's list until FreeDestroyed; erasing it here
  // would shift the indices under a loop such as Deliver's.
  c.MarkDead();
  mHasDestroyed = true;
  mDirty = true;
}

void World::DontDestroyOnLoad(GameObject& object) {
  Transform* root = &object.transform();
  while (root->parent()) root = root->parent();
  GameObject& r = root->gameObject();
  if (r.scene() == mKept.get() || !r.scene()) return;
  // Move the root and its descendants (kept in scene order) into the kept scene.
  Scene& from = *r.scene();
  std::vector<GameObject*> subtree;
  std::vector<Transform*> stack{root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    subtree.push_back(&t->gameObject());
    for (Transform* c : t->children()) stack.push_back(c);
  }
  auto& objs = from.Objects();
  // The stack walk does not give scene order: root R with children A, B is collected as R, B, A.
  // Going through the scene's own slots moves them as R, A, B, so parents stay ahead of children.
  for (auto& slot : objs) {
    if (slot && std::find(subtree.begin(), subtree.end(), slot.get()) != subtree.end()) {
      slot->SetSceneInternal(mKept.get());
      mKept->Objects().push_back(std::move(slot));
    }
  }
  // Leave the moved slots empty until the frame ends, so a loop over this
  // scene's objects keeps its indices; see FreeDestroyed.
  mHasDestroyed = true;
  mDirty = true;
}

// The list holds plain pointers. Remove a system before deleting it, because even the World's
// destructor still calls those listed.
void World::RemoveSystem(EngineSystem* system) {
  mSystems.erase(std::remove(mSystems.begin(), mSystems.end(), system), mSystems.end());
}

void World::ReportError(Component& c, const char* callback, std::exception_ptr error) {
  if (!error) return;
  std::string where = c.TypeName() + "." + callback + " on '" + c.gameObject().Path() + "'";
  std::string line;
  try {
    std::rethrow_exception(error);
  } catch (const MissingReference& e) {
    line = where + ": missing reference '" + e.Field() + "'";
  } catch (const std::exception& e) {
    line = where + ": " + e.what();
  } catch (...) {
    line = where + ": unknown error";
  }
  // One line per component, callback and fault: an Update fault would repeat every frame.
  std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&c)) + line;
  if (mReported.insert(key).second) Log::Error(line);
}

// The order built here is the callback order: kept objects first, then scene order, then component
// order. Components that go live during a loop wait for the next rebuild.
void World::RebuildLive() {
  if (!mDirty) return;
  mDirty = false;
  mLive.clear();
  mAnyUnstarted = false;
  for (Scene* s : LoadedScenes())
    for (auto& o : s->Objects())
      if (o && o->IsAlive() && o->mActiveCached)
        for (auto& c : o->components())
          if (c->mLive && !c->mNoCallbacks) {
            mLive.push_back(c.get());
            mAnyUnstarted |= !c->mStarted;
          }
}

void World::ForgetSequenced(Component& c) {
  c.mInSequenceList = false;
  mSequenced.erase(std::remove(mSequenced.begin(), mSequenced.end(), &c), mSequenced.end());
}

void World::StartPending(bool keptOnly) {
  RebuildLive();
  // Starting may add components; loop until none is left unstarted. While the
  // clock is held only kept objects start, and one pass does: the scene's wait.
  for (int pass = 0; pass < 4 && mAnyUnstarted; ++pass) {
    // Cleared before the pass and set again by RebuildLive if needed. If A's Start adds B, the
    // rebuild lists B as unstarted and the second pass starts it. What is left after four passes
    // waits for the next call.
    mAnyUnstarted = false;
    for (std::size_t i = 0, n = mLive.size(); i < n; ++i) {
      Component* c = mLive[i];
      if (c->mStarted || !c->IsAlive() || !c->mLive || !Runs(*c, keptOnly)) continue;
      c->mStarted = true;
      Guard(*c, "Start", [&] { c->Start(); });
    }
    RebuildLive();
    if (keptOnly) {
      // RebuildLive returns early when nothing is dirty, so without this the skipped components
      // would not be looked at again.
      mAnyUnstarted = true;  // the scene's components start once the clock runs again
      break;
    }
  }
}

void World::ResumeSequences() {
  // Index loop: a resumed step may start sequences on other components.
  for (std::size_t k = 0; k < mSequenced.size(); ++k) {
    Component* c = mSequenced[k];
    if (!c->IsAlive() || !c->gameObject().mActiveCached) continue;
    auto& seqs = c->mSequences;
    for (std::size_t i = 0; i < seqs.size(); ++i) {
      if (!c->IsAlive() || !c->gameObject().mActiveCached) break;
      if (!seqs[i].sequence.Due(mTime.time, mTime.frameCount)) continue;
      // Resuming may start new sequences and grow the vector: resume a moved-out copy.
      Sequence running = std::move(seqs[i].sequence);
      // Copied because the resumed step may grow `seqs` and move its entries, and the name is
      // still needed for the error report.
      std::string name = seqs[i].name;
      auto error = running.Resume();
      if (error) ReportError(*c, name.c_str(), error);
      // If the step left the list too short for this index, the sequence is not put back and ends
      // with `running`.
      if (i < seqs.size()) seqs[i].sequence = std::move(running);
    }
    // Finished sequences are erased only after the loop, so its indices hold while it runs.
    seqs.erase(std::remove_if(seqs.begin(), seqs.end(), [](auto& s) { return s.sequence.Done(); }), seqs.end());
  }
  // Drop components whose sequences have all ended.
  mSequenced.erase(std::remove_if(mSequenced.begin(), mSequenced.end(),
                                  [](Component* c) {
                                    if (!c->mSequences.empty()) return false;
                                    c->mInSequenceList = false;
                                    return true;
                                  }),
                   mSequenced.end());
}

void World::Frame(double dt) {
  const bool held = mHoldClock;  // for the whole frame
  // Systems hear of the change once, on the frame where it takes effect. Unscaled time goes on
  // during a hold; only game time stops.
  if (held != mTime.held) {
    mTime.held = held;
    for (auto* s : mSystems) s->OnClockHeld(held);
  }
  mTime.frameCount += 1;
  mTime.unscaledDeltaTime = dt;
  mTime.unscaledTime += dt;
  mTime.deltaTime = held ? 0.0 : dt;
  if (!held) mTime.time += dt;

  mLastPhases = mPhases;
  mPhases.Clear();
  PhaseStopwatch watch;
  for (auto* s : mSystems) s->PollInput();
  mPhases.Cpu(FramePhase::Input) = watch.Lap();

  StartPending(held);
  if (!held) {
    // With a fixedDeltaTime of 0.02, a dt of 0.05 on an empty accumulator runs two steps and
    // carries 0.01 over. A dt of 1.0 stops after ten steps and the other 0.8 is dropped.
    mAccumulator += dt;
    int steps = 0;
    while (mAccumulator + kStepSlack >= mTime.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
      mAccumulator -= mTime.fixedDeltaTime;
      ++steps;
      mTime.fixedTime += mTime.fixedDeltaTime;
      mTime.inFixedStep = true;
      // Rebuilt for each step, since the previous step's callbacks or physics events may have
      // changed what is live.
      RebuildLive();
      for (std::size_t i = 0, n = mLive.size(); i < n; ++i) {
        Component* c = mLive[i];
        if (c->IsAlive() && c->mLive) Guard(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
      }
      for (auto* s : mSystems) s->PhysicsStep(float(mTime.fixedDeltaTime));
      for (auto* s : mSystems) s->DeliverPhysicsEvents();
      mTime.inFixedStep = false;
    }
    if (steps == kMaxFixedStepsPerFrame) mAccumulator = 0.0;  // drop the backlog after a stall
  }
  mPhases.Cpu(FramePhase::FixedSteps) = watch.Lap();

  // Again, for components that went live during the fixed steps. It also refreshes mLive for the
  // Update loop.
  StartPending(held);
  for (std::size_t i = 0, n = mLive.size(); i < n; ++i) {
    Component* c = mLive[i];
    if (c->IsAlive() && c->mLive && Runs(*c, held)) Guard(*c, "Update", [&] { c->Update(); });
  }
  // Kept aside because sequences are timed between Update and LateUpdate; both parts are added up
  // under FramePhase::Update below.
  double updateMs = watch.Lap();
  if (!held) ResumeSequences();
  mPhases.Cpu(FramePhase::Sequences) = watch.Lap();
  // Lets components that went live in Update or in a sequence step join this frame's LateUpdate.
  RebuildLive();
  for (std::size_t i = 0, n = mLive.size(); i < n; ++i) {
    Component* c = mLive[i];
    if (c->IsAlive() && c->mLive && Runs(*c, held)) Guard(*c, "LateUpdate", [&] { c->LateUpdate(); });
  }
  for (auto* s : mSystems) s->LateFrame();
  mPhases.Cpu(FramePhase::Update) = updateMs + watch.Lap();
  for (auto* s : mSystems) s->Render();

  // End of frame.
  if (!mDelayed.empty()) {
    // Entries not yet due go to the front and due ones to the back. A delay of 0.5 asked for at
    // time 2.0 fires at the end of the first frame whose time reaches 2.5.
    auto due = std::partition(mDelayed.begin(), mDelayed.end(),
                              [&](const DelayedDestroy& d) { return d.at > mTime.time + 1e-9; });
    // Moved out of mDelayed first, because OnDestroy hooks may queue new delayed destroys and grow
    // it.
    std::vector<DelayedDestroy> fire(due, mDelayed.end());
    mDelayed.erase(due, mDelayed.end());
    for (auto& d : fire)
      if (GameObject* o = d.target.Get()) DestroyNow(*o);
  }
  for (auto* s : mSystems) s->EndFrame();
  // Freeing comes after EndFrame, so systems can still touch what died in this frame, and loads
  // come last, when no loop over live components is running.
  FreeDestroyed();
  ApplyPendingLoads();
}

void World::FreeDestroyed() {
  if (!mHasDestroyed) return;
  mHasDestroyed = false;
  for (Scene* s : LoadedScenes()) {
    auto& objs = s->Objects();
    // Unparent dead children of live parents first, then free.
    std::vector<std::unique_ptr<GameObject>> dead;
    for (auto& o : objs)
      if (o && !o->IsAlive()) dead.push_back(std::move(o));
    // Also drops the slots that DontDestroyOnLoad emptied.
    objs.erase(std::remove(objs.begin(), objs.end(), nullptr), objs.end());
    dead.clear();
    for (auto& o : objs) {
      auto& comps = const_cast<std::vector<std::unique_ptr<Component>>&>(o->components());
      comps.erase(std::remove_if(comps.begin(), comps.end(), [](auto& c) { return !c->IsAlive(); }), comps.end());
    }
  }
  // mLive may still point at freed components; the flag has it rebuilt before the next loop reads
  // it.
  mDirty = true;
}

bool World::LoadScene(const SceneKey& key, bool background) {
  if (!mSource) {
    Log::Error("SceneManager: cannot load " + key.Describe() + ": no scene list");
    return false;
  }
  // Resolving here makes an unknown scene fail at the call. A valid request is only stored, and a
  // later one of the same kind replaces it.
  SceneEntry entry;
  std::string error;
  if (!mSource->Resolve(key, entry, error)) {
    Log::Error("SceneManager: cannot load " + key.Describe() + ": " + error);
    return false;
  }
  if (!background) {
    mPendingNow = entry;
    return true;
  }
  // Shared with the worker, which may still write its error after this call has returned or the
  // pending entry has been replaced. `source` is a plain pointer and must outlive the work.
  auto err = std::make_shared<std::string>();
  const SceneSource* source = mSource;
  auto future = StartWork([source, entry, err] { return source->Prepare(entry, *err); }).share();
  mPendingBackground = PendingLoad{entry, future, err, mTime.frameCount};
  return true;
}

void World::ApplyPendingLoads() {
  if (mPendingNow) {
    SceneEntry entry = *mPendingNow;
    // Emptied before ApplyLoad, because an Awake in the new scene may call LoadScene and that
    // request must not be wiped.
    mPendingNow.reset();
    mPendingBackground.reset();  // a load at once overrides one in progress
    std::string error;
    auto prepared = mSource->Prepare(entry, error);
    ApplyLoad(entry, prepared, error);
    return;
  }
  if (mPendingBackground) {
    auto& p = *mPendingBackground;
    // A load asked for in frame 7 is passed over at the end of frame 7 and considered from the end
    // of frame 8. Before the first frame the count is 0 and it may apply at once.
    if (p.requestedFrame >= mTime.frameCount && mTime.frameCount > 0) return;  // a later frame
    bool ready = p.future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    // With deterministic loads the get() below blocks until the parse is done; otherwise the load
    // is looked at again each frame.
    if (!ready && !mDeterministicLoads) return;
    auto prepared = p.future.get();
    SceneEntry entry = p.entry;
    std::string error = *p.error;
    mPendingBackground.reset();
    ApplyLoad(entry, prepared, error);
  }
}

void World::FinishBackgroundLoad() {
  if (!mPendingBackground) return;
  // Blocks until the worker is done. The entry and error are copied out before the reset that
  // destroys them.
  auto prepared = mPendingBackground->future.get();
  SceneEntry entry = mPendingBackground->entry;
  std::string error = *mPendingBackground->error;
  mPendingBackground.reset();
  ApplyLoad(entry, prepared, error);
}

void World::ApplyLoad(const SceneEntry& entry, std::shared_ptr<const PreparedScene> prepared,
                      const std::string& prepError) {
  if (!prepared) {
    mLastLoadError = "scene " + entry.name + " did not load: " + prepError;
    Log::Error("SceneManager: " + mLastLoadError);
    return;
  }
  auto scene = std::make_unique<Scene>(entry.name, entry.buildIndex, entry.path);
  SuspendActivation();
  std::string error;
  // Objects are built into the new scene before the old one goes, so a broken
  // file leaves the running scene as it was.
  bool ok = mSource->Instantiate(*prepared, *this, *scene, error);
  if (!ok) {
    scene.reset();
    // Lowers the count without ResumeActivation, since the half-built objects are gone and there
    // is nothing to activate.
    --mSuspended;
    mLastLoadError = "scene " + entry.name + " did not load: " + error;
    Log::Error("SceneManager: " + mLastLoadError);
    return;
  }
  mLastLoadError.clear();
  // The old scene's closing hooks run before the new scene takes its place. The new one is set
  // active before activation resumes, so its Awake hooks find its objects through the look-ups.
  if (mActive) UnloadScene(*mActive);
  mActive = std::move(scene);
  mDirty = true;
  ResumeActivation(*mActive);
}

void World::UnloadScene(Scene& scene) {
  auto& objs = scene.Objects();
  // Parents come before children, and a parent takes its children with it.
  for (std::size_t i = 0; i < objs.size(); ++i)
    if (objs[i] && objs[i]->IsAlive()) DestroyNow(*objs[i]);
  // Frees at once instead of waiting for FreeDestroyed. The loop above reads the size on each
  // turn, so objects that closing hooks add to this scene are destroyed too.
  objs.clear();
  mDirty = true;
}

// Goes through the object's own world, so unlike the free look-ups it does not depend on
// World::Current().
void Destroy(GameObject& object, double delay) { object.world().Destroy(object, delay); }
void DontDestroyOnLoad(GameObject& object) { object.world().DontDestroyOnLoad(object); }

}  // namespace eng
