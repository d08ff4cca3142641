#pragma once
// Trigger contact of one world: after each step every trigger is tested
// against the world, and enter and exit are queued for delivery after the
// step to the components on both objects. A collider leaving the world leaves
// every trigger it is in at once, while it still exists.

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/Proxies.h"

namespace eng {

class TriggerContacts {
 public:
  explicit TriggerContacts(btCollisionWorld& world) : mWorld(world) {}

  /// What touches one collision object: the colliders, or with wantPushes
  /// the depenetration pushes a capsule needs.
  struct Overlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    std::vector<ColliderProxy*> found;
    std::vector<std::pair<btVector3, btScalar>> pushes;  // depenetration: normal towards self, depth
    bool wantPushes = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override;
  };

  /// Lists again the triggers that have objects of their own, in the colliders' order.
  void Relist(const std::vector<std::unique_ptr<ColliderProxy>>& colliders);
  void Forget(ColliderProxy* p);
  /// Tests every trigger and queues what entered and left since the last test.
  void Detect();
  /// Delivers the queue; callbacks may add or remove colliders.
  void Deliver();
  /// A collider leaving the world leaves every trigger it is in, at once.
  void ExitAllOf(ColliderProxy& p);

 private:
  struct TriggerEvent {
    Ref<Collider> trigger;
    Ref<Collider> other;
    ColliderProxy* triggerProxy;
    ColliderProxy* otherProxy;
    bool enter;
  };

  static ColliderProxy* FromWrapper(const btCollisionObjectWrapper* w, int index);
  static void Tell(Collider& receiverSide, Collider& other, bool enter);
  static void Deliver(Collider& trigger, Collider& other, bool enter);

  btCollisionWorld& mWorld;
  std::vector<ColliderProxy*> mTriggers;
  std::vector<TriggerEvent> mEvents;
};

}  // namespace eng
