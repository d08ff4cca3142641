#include "engine/core/WholeFile.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace eng {

namespace {
template <typename Bytes>
bool ReadInto(const std::string& path, Bytes& bytes) {
  bytes.clear();
  // A folder opens as a file here: only a regular file has a size.
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  bytes.reserve(std::size_t(size));  // a hint: a file that changes meanwhile is read to its end
  char chunk[1 << 16];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, f.get())) bytes.insert(bytes.end(), chunk, chunk + n);
  return !std::ferror(f.get());
}
}  // namespace

bool WholeFile::Read(const std::string& path, std::string& bytes) { return ReadInto(path, bytes); }

bool WholeFile::Read(const std::string& path, std::vector<std::uint8_t>& bytes) { return ReadInto(path, bytes); }

}  // namespace eng
