/*
 * Builds an object around its Transform, which is the first component and links it into the
 * hierarchy. Activation and attachment change the object's own state first and then notify the
 * world.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(World& world, Scene* scene, std::string n) : name(std::move(n)), mWorld(world), mScene(scene) {
  auto t = std::make_unique<Transform>();
  mTransform = t.get();
  t->mGameObject = this;
  t->mNoCallbacks = true;
  mComponents.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Unhook from the hierarchy before the components go.
  if (mTransform->parent()) mTransform->SetParent(nullptr);
  mTransform->DetachChildren();  // one by one would shift the list once per child
  // Cleared here, while the object's members still exist, because a component's destructor may
  // reach the world through its object.
  mComponents.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = mTransform; t; t = t->parent())
    if (!t->gameObject().mActiveSelf) return false;
  // A destroyed object counts as inactive even when the flags up to the root are set.
  return IsAlive();
}

void GameObject::SetActive(bool active) {
  if (mActiveSelf == active) return;
  mActiveSelf = active;
  mWorld.RefreshActivation(*this);
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const Transform* t = mTransform->parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.mGameObject = this;
  // Stored before the world is told, so the component can already be found by GetComponent. The
  // reference survives growth of the vector, which holds only pointers.
  mComponents.push_back(std::move(component));
  mWorld.OnComponentAttached(*this, ref);
  return ref;
}

}  // namespace eng
