#pragma once
// A gate between an SDK's thread and the object it calls back: once closed,
// no callback runs any more, and Close waits for one that is running. The
// receiver closes it before it goes away, so it is never called back dead.

#include <functional>
#include <memory>
#include <mutex>

namespace eng {

class CallbackGate {
 public:
  /// Runs `fn` unless the gate is closed; returns whether it ran. Any thread.
  bool Run(const std::function<void()>& fn);
  /// No callback runs after this returns. Must not be called from inside `Run`.
  void Close();
  bool IsOpen() const;

 private:
  mutable std::mutex mMutex;
  bool mOpen = true;
};

}  // namespace eng
