#pragma once
// Work started now whose result is wanted later (a scene file's parse, the
// font bake): on a thread of its own where the build has threads; at once on
// the caller's where it has one (the web build, BURROW_SINGLE_THREAD), so the
// result is ready by the next frame and the order seen is the same.

#include <future>
#include <type_traits>
#include <utility>

namespace eng {

template <class F>
std::future<std::invoke_result_t<std::decay_t<F>>> StartWork(F&& work) {
#if BURROW_SINGLE_THREAD
  std::packaged_task<std::invoke_result_t<std::decay_t<F>>()> task(std::forward<F>(work));
  auto result = task.get_future();
  task();
  return result;
#else
  return std::async(std::launch::async, std::forward<F>(work));
#endif
}

}  // namespace eng
