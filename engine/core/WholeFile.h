#pragma once
// A file's bytes in one read. A byte at a time (a stream's rdbuf, an
// istreambuf_iterator) goes through a virtual call per byte, which costs
// tens of ms a scene in the browser.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class WholeFile {
 public:
  /// False when the file cannot be opened or read through; `bytes` holds all of it otherwise.
  static bool Read(const std::string& path, std::string& bytes);
  static bool Read(const std::string& path, std::vector<std::uint8_t>& bytes);
};

}  // namespace eng
