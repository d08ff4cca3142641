#pragma once
// Ref<T>: a handle to a scene object, component or asset that knows when its
// target is gone. Dereferencing an empty or dead Ref throws MissingReference;
// the runtime catches it around every callback, logs the component, the
// callback and the field, and the game goes on.

#include <exception>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace eng {

class MissingReference : public std::exception {
 public:
  explicit MissingReference(std::string field);
  const char* what() const noexcept override { return mWhat.c_str(); }
  const std::string& Field() const { return mField; }

 private:
  std::string mField;
  std::string mWhat;
};

class RefBase {
 public:
  /// Name of the field this handle fills, stamped by the registry; used in logs.
  void SetFieldName(const char* name) { mField = name; }
  const char* FieldName() const { return mField ? mField : "?"; }
  bool IsAlive() const { return mTarget != nullptr && mLife && mLife->alive; }
  const void* RawTarget() const { return mTarget; }
  [[noreturn]] void ThrowMissing() const;

 protected:
  void* mTarget = nullptr;
  std::shared_ptr<Lifetime> mLife;
  const char* mField = nullptr;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref(const Ref& other) { CopyTarget(other); }
  Ref& operator=(const Ref& other) {
    CopyTarget(other);  // keeps this handle's own field name
    return *this;
  }
  template <class U>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  void Reset(T* target) {
    mTarget = const_cast<void*>(static_cast<const void*>(target));
    mLife = target ? target->LifetimeToken() : nullptr;
  }
  /// The target, or nullptr when empty or destroyed. Never throws.
  T* Get() const { return IsAlive() ? static_cast<T*>(mTarget) : nullptr; }
  T* operator->() const {
    if (!IsAlive()) ThrowMissing();
    return static_cast<T*>(mTarget);
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return IsAlive(); }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  void CopyTarget(const Ref& other) {
    mTarget = other.mTarget;
    mLife = other.mLife;
  }
};

}  // namespace eng
