/*
 * Collects event lines under a mutex; Lines returns a copy, which later sends do not change.
 */
#include "engine/sdk/MemorySink.h"

namespace eng {

void MemorySink::Send(const std::string& line) {
  std::lock_guard lock(mMutex);
  mLines.push_back(line);
}

std::vector<std::string> MemorySink::Lines() const {
  std::lock_guard lock(mMutex);
  return mLines;
}

}  // namespace eng
