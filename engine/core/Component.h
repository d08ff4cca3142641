#pragma once
// Component: a behaviour attached to a GameObject. The lifecycle hooks are
// virtuals with empty defaults; the World calls them in the order of the
// frame loop (see World.h). The enabled flag lives behind methods so game
// fields named `enabled` stay free.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct CapsuleHit;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *mGameObject; }
  Transform& transform() const;

  bool IsEnabled() const { return mEnabled; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// The registered type name ("GameSceneManager"), or the C++ class name.
  std::string TypeName() const;

  // Lifecycle, called by the World.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  // Physics, delivered after the step.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  /// The character capsule on this object touched a collider during a move.
  virtual void OnCapsuleHit(const CapsuleHit& /*hit*/) {}

  /// Starts a sequence on this component; its first step runs at once.
  void StartSequence(Sequence sequence, std::string_view name = "sequence");
  void StopAllSequences();
  std::size_t RunningSequences() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;

  /// OnEnable has been delivered and not yet undone by OnDisable: the
  /// component takes callbacks (physics delivers contacts only to such).
  bool IsLive() const { return mLive; }

 private:
  // The frame loop's bookkeeping: only the World and the object touch it.
  friend class GameObject;
  friend class World;
  struct RunningSequence {
    Sequence sequence;
    std::string name;
  };
  GameObject* mGameObject = nullptr;
  bool mEnabled = true;
  bool mAwoken = false;
  bool mStarted = false;
  bool mLive = false;
  bool mNoCallbacks = false;  // data only (Transform): kept out of the frame loop
  bool mInSequenceList = false;
  std::vector<RunningSequence> mSequences;
};

}  // namespace eng

// Complete the trio: Transform and GameObject come after Component.
#include "engine/core/Transform.h"
