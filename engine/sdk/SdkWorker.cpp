/*
 * Runs posted tasks one at a time in posting order, on a thread that lives as long as the worker
 * or, with BURROW_SINGLE_THREAD, inside Post. The queue and the stop flag are changed under
 * mMutex. Stop empties the queue, lets a running task finish and joins the thread.
 */
#include "engine/sdk/SdkWorker.h"

#include <future>
#include <memory>

namespace eng {

#if BURROW_SINGLE_THREAD
SdkWorker::SdkWorker() = default;
#else
SdkWorker::SdkWorker() : mThread([this] { Loop(); }) {}
#endif

SdkWorker::~SdkWorker() { Stop(); }

void SdkWorker::Stop() {
  {
    std::lock_guard lock(mMutex);
    mStop = true;
    mTasks.clear();
  }
  mWake.notify_all();
  if (mThread.joinable()) mThread.join();
}

void SdkWorker::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mMutex);
    if (mStop) return;
    mTasks.push_back(std::move(task));
  }
#if BURROW_SINGLE_THREAD
  if (mRunning) return;  // the running task's caller runs this one next
  mRunning = true;
  while (!mStop && !mTasks.empty()) {
    auto next = std::move(mTasks.front());
    mTasks.pop_front();
    next();
  }
  mRunning = false;
#else
  mWake.notify_one();
#endif
}

bool SdkWorker::RunAndWait(std::function<void()> task) {
  // Shared because std::function needs a copyable callable and a promise can only be moved.
  auto done = std::make_shared<std::promise<void>>();
  auto future = done->get_future();
  Post([task = std::move(task), done] {
    task();
    done->set_value();
  });
  future.wait();  // a dropped task breaks the promise, which also ends the wait
  try {
    future.get();
    return true;
  } catch (const std::future_error&) {
    return false;
  }
}

void SdkWorker::Loop() {
  std::unique_lock lock(mMutex);
  for (;;) {
    mWake.wait(lock, [this] { return mStop || !mTasks.empty(); });
    if (mStop) return;
    auto task = std::move(mTasks.front());
    mTasks.pop_front();
    // Tasks run unlocked: one that calls Post would otherwise deadlock on mMutex.
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace eng
