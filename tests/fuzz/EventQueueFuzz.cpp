// Any bytes as the analytics queue file: it opens or says why, and an open
// queue takes, gives and removes lines without a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sdk/EventQueue.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("burrow-fuzz-queue-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  const fs::path file = dir / "analytics-queue.sqlite3";
  for (const char* extra : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + extra);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  eng::EventQueue queue(4);
  std::string error;
  if (!queue.Open(file.string(), error)) {
    if (error.find(file.string()) == std::string::npos) __builtin_trap();  // the error names the file
    return 0;
  }
  // A file of another shape may refuse or keep lines oddly; it must not crash.
  std::size_t dropped = 0;
  queue.Push({"{\"a\":1}", "{\"b\":2}"}, dropped);
  auto lines = queue.Peek(100);
  queue.Size();
  queue.LastError();
  if (!lines.empty()) queue.RemoveUpTo(lines.back().first);
  return 0;
}
