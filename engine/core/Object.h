#pragma once
// Base of everything a scene can point at: objects, components, clips, pictures.
// Each carries a shared life token so that a Ref knows when its target is gone.

#include <memory>

namespace eng {

struct Lifetime {
  bool alive = true;
};

class Object {
 public:
  Object() : mLife(std::make_shared<Lifetime>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { mLife->alive = false; }

  /// True until the object is destroyed (marked at the Destroy call, freed later).
  bool IsAlive() const { return mAlive; }
  const std::shared_ptr<Lifetime>& LifetimeToken() const { return mLife; }

 protected:
  friend class World;
  void MarkDead() {
    mAlive = false;
    mLife->alive = false;
  }

 private:
  std::shared_ptr<Lifetime> mLife;
  bool mAlive = true;  // the same as mLife->alive, without the indirection
};

}  // namespace eng
