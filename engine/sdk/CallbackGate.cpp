#include "engine/sdk/CallbackGate.h"

namespace eng {

bool CallbackGate::Run(const std::function<void()>& fn) {
  std::lock_guard lock(mMutex);
  if (!mOpen) return false;
  fn();
  return true;
}

void CallbackGate::Close() {
  std::lock_guard lock(mMutex);
  mOpen = false;
}

bool CallbackGate::IsOpen() const {
  std::lock_guard lock(mMutex);
  return mOpen;
}

}  // namespace eng
