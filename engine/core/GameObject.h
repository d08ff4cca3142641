#pragma once
// GameObject: a named, tagged node of a scene with a Transform and components.
// The active flag has two views: the object's own flag and whether it is
// active in the hierarchy (itself and every ancestor active).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;
class World;

class GameObject : public Object {
 public:
  GameObject(World& world, Scene* scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return *mTransform; }
  const Transform& transform() const { return *mTransform; }
  Scene* scene() const { return mScene; }
  World& world() const { return mWorld; }

  bool activeSelf() const { return mActiveSelf; }
  bool activeInHierarchy() const;
  /// Shows or hides the object; lifecycle hooks run at once.
  void SetActive(bool active);
  /// Names from the root down, joined by '/'.
  std::string Path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  /// Adds an already built component (the scene loader uses this).
  Component& Attach(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : mComponents)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : mComponents)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or the nearest ancestor that has one.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = mTransform; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

 private:
  // The World moves objects between scenes, destroys them and propagates activation.
  friend class World;
  void SetSceneInternal(Scene* scene) { mScene = scene; }
  void MarkDestroyed() { MarkDead(); }
  bool mActiveCached = false;  // activeInHierarchy as last propagated
  World& mWorld;
  Scene* mScene;
  bool mActiveSelf = true;
  Transform* mTransform;
  std::vector<std::unique_ptr<Component>> mComponents;
};

}  // namespace eng

namespace eng {
template <class T>
T* Component::GetComponent() const {
  return mGameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return mGameObject->GetComponentInParent<T>();
}
}  // namespace eng
