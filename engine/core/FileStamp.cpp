/*
 * Formats the current local time using localtime_r, which fills the caller's struct instead of a
 * shared one.
 */
#include "engine/core/FileStamp.h"

#include <ctime>

namespace eng {

std::string FileStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace eng
