/*
 * Runs Bullet contact tests for each listed trigger and turns the difference from the last test
 * into enter and exit events. Relist fills the list, Detect queues events against each proxy's
 * touching list, and Deliver later calls the components on both objects. ExitAllOf skips the
 * queue: it takes one proxy out of both the touching lists and the pending events, then tells the
 * other sides directly. The lists hold raw proxy pointers, so Forget or Relist must run before a
 * listed proxy is destroyed.
 */
#include "engine/physics/internal/TriggerContacts.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

namespace {
const GameObject& ObjectOf(const ColliderProxy& p) { return p.collider->gameObject(); }
}  // namespace

// Finds the proxy behind one side of a contact. The wrapper's shape may be a compound's child that
// carries the proxy itself; otherwise the index picks the child from the object's compound. Null
// means no proxy was found, which callers must expect.
ColliderProxy* TriggerContacts::FromWrapper(const btCollisionObjectWrapper* w, int index) {
  if (auto* p = static_cast<ColliderProxy*>(w->getCollisionShape()->getUserPointer())) return p;
  const btCollisionShape* s = w->getCollisionObject()->getCollisionShape();
  if (s->isCompound() && index >= 0) {
    auto* comp = static_cast<const btCompoundShape*>(s);
    if (index < comp->getNumChildShapes())
      return static_cast<ColliderProxy*>(comp->getChildShape(index)->getUserPointer());
  }
  return nullptr;
}

bool TriggerContacts::Overlaps::needsCollision(btBroadphaseProxy* proxy) const {
  auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (obj == self) return false;
  // Objects without contact response, such as triggers, must not push anything.
  if (wantPushes && (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
  return ContactResultCallback::needsCollision(proxy);
}

btScalar TriggerContacts::Overlaps::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                                    int i0, const btCollisionObjectWrapper* w1, int, int i1) {
  // Bullet also reports points that are near but apart: a distance of 0.01 is dropped, while -0.2
  // counts as a push of depth 0.2.
  if (cp.getDistance() > 0) return 0;
  bool selfIsA = w0->getCollisionObject() == self;
  ColliderProxy* other = selfIsA ? FromWrapper(w1, i1) : FromWrapper(w0, i0);
  if (wantPushes) {
    // Bullet's normal points from B towards A, so it is flipped when self is B.
    btVector3 n = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    pushes.emplace_back(n, -cp.getDistance());
    return 0;
  }
  // One pair can yield several contact points, so a collider is kept once; other triggers are not
  // counted.
  if (other && !other->trigger && std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
  return 0;
}

void TriggerContacts::Relist(const std::vector<std::unique_ptr<ColliderProxy>>& colliders) {
  mTriggers.clear();
  for (auto& p : colliders)
    if (p->trigger && p->own) mTriggers.push_back(p.get());
}

void TriggerContacts::Forget(ColliderProxy* p) {
  mTriggers.erase(std::remove(mTriggers.begin(), mTriggers.end(), p), mTriggers.end());
}

void TriggerContacts::Detect() {
  for (ColliderProxy* t : mTriggers) {
    if (!t->own) continue;
    Overlaps cb;
    cb.self = t->own.get();
    // contactTest filters by the callback's group and mask, not the object's, so the trigger's own
    // are copied. The broadphase handle exists only while the object is in the world.
    cb.m_collisionFilterGroup = t->own->getBroadphaseHandle()->m_collisionFilterGroup;
    cb.m_collisionFilterMask = t->own->getBroadphaseHandle()->m_collisionFilterMask;
    mWorld.contactTest(t->own.get(), cb);
    // Colliders on the trigger's own object never count.
    std::erase_if(cb.found, [&](ColliderProxy* o) { return &ObjectOf(*o) == &ObjectOf(*t); });
    // With touching {A, B} and found {B, C}, C is queued as an enter and A as an exit, B stays
    // silent, and touching becomes {B, C}.
    for (ColliderProxy* o : cb.found)
      if (std::find(t->touching.begin(), t->touching.end(), o) == t->touching.end())
        mEvents.push_back({Ref<Collider>(t->collider), Ref<Collider>(o->collider), t, o, true});
    for (ColliderProxy* o : t->touching)
      if (std::find(cb.found.begin(), cb.found.end(), o) == cb.found.end())
        mEvents.push_back({Ref<Collider>(t->collider), Ref<Collider>(o->collider), t, o, false});
    t->touching = std::move(cb.found);
  }
}

void TriggerContacts::Tell(Collider& receiverSide, Collider& other, bool enter) {
  GameObject& obj = receiverSide.gameObject();
  if (!obj.IsAlive() || !obj.activeInHierarchy()) return;
  // Works from a copy, as a callback may change the object's component list; the checks are
  // repeated per component because an earlier callback may have ended one of them or the other
  // collider.
  std::vector<Component*> comps;
  for (auto& c : obj.components()) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!c->IsAlive() || !c->IsLive() || !other.IsAlive()) continue;
    obj.world().Guard(*c, enter ? "OnTriggerEnter" : "OnTriggerExit", [&] {
      if (enter)
        c->OnTriggerEnter(other);
      else
        c->OnTriggerExit(other);
    });
  }
}

void TriggerContacts::Deliver(Collider& trigger, Collider& other, bool enter) {
  Tell(trigger, other, enter);
  if (trigger.IsAlive() && other.IsAlive()) Tell(other, trigger, enter);
}

void TriggerContacts::Deliver() {
  // Callbacks may add or remove colliders; take the queue first.
  std::vector<TriggerEvent> queue = std::move(mEvents);
  mEvents.clear();
  for (auto& e : queue) {
    Collider* t = e.trigger.Get();
    Collider* o = e.other.Get();
    // An event is dropped when either collider has gone since it was queued.
    if (t && o) Deliver(*t, *o, e.enter);
  }
}

void TriggerContacts::ExitAllOf(ColliderProxy& p) {
  // An enter still in the queue was never told, so it is cancelled and no exit is owed for it.
  auto pendingEnter = [&](ColliderProxy* t, ColliderProxy* o) {
    auto it = std::find_if(mEvents.begin(), mEvents.end(),
                           [&](const TriggerEvent& e) { return e.enter && e.triggerProxy == t && e.otherProxy == o; });
    if (it == mEvents.end()) return false;
    mEvents.erase(it);
    return true;
  };
  std::vector<std::pair<ColliderProxy*, ColliderProxy*>> exits;
  for (ColliderProxy* t : mTriggers) {
    if (t == &p) continue;
    auto it = std::find(t->touching.begin(), t->touching.end(), &p);
    if (it == t->touching.end()) continue;
    t->touching.erase(it);
    if (!pendingEnter(t, &p)) exits.emplace_back(t, &p);
  }
  // The loop above covers triggers that p was inside; this one covers what was inside p when p is
  // a trigger itself.
  for (ColliderProxy* o : p.touching)
    if (!pendingEnter(&p, o)) exits.emplace_back(&p, o);
  p.touching.clear();
  std::erase_if(mEvents, [&](const TriggerEvent& e) { return e.triggerProxy == &p || e.otherProxy == &p; });
  // All lists are settled before the first callback, and references replace the raw pointers
  // because a callback may destroy colliders that are still waiting here.
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> refs;
  for (auto& [t, o] : exits) refs.emplace_back(Ref<Collider>(t->collider), Ref<Collider>(o->collider));
  for (auto& [t, o] : refs) {
    // The leaving side is on its way out; only the other side hears of it.
    Collider* tc = t.Get();
    Collider* oc = o.Get();
    if (!tc || !oc) continue;
    if (tc == p.collider)
      Tell(*oc, *tc, false);
    else
      Tell(*tc, *oc, false);
  }
}

}  // namespace eng
