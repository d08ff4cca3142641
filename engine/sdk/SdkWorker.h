#pragma once
// One background thread that runs posted tasks in order: the thread an SDK
// delivers its notifications on. A build with one thread
// (BURROW_SINGLE_THREAD, the web) runs them on the caller's thread instead,
// in the same order: a task posted while one runs waits for it to end.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

class SdkWorker {
 public:
  SdkWorker();
  /// Stops the thread; tasks not yet run are dropped.
  ~SdkWorker();
  SdkWorker(const SdkWorker&) = delete;
  SdkWorker& operator=(const SdkWorker&) = delete;

  /// Stops the thread and drops tasks not yet run; later posts are dropped too.
  /// Never call from the worker thread itself.
  void Stop();
  /// Queues `task` to run on the worker thread after every task posted before it.
  void Post(std::function<void()> task);
  /// Posts `task` and returns once it has run (false if the worker stopped first).
  /// Never call from the worker thread itself.
  bool RunAndWait(std::function<void()> task);

 private:
  void Loop();

  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<std::function<void()>> mTasks;
  bool mStop = false;
#if BURROW_SINGLE_THREAD
  bool mRunning = false;  // a task is running now: one posted from it waits its turn
#endif
  std::thread mThread;
};

}  // namespace eng
