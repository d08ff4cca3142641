/*
 * Appends each event line to a file opened by Open and flushes it at once, so a line does not
 * linger in the stdio buffer. Send drops lines silently while no file is open.
 */
#include "engine/sdk/FileSink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"

namespace eng {

FileSink::~FileSink() {
  if (mFile) std::fclose(mFile);
}

bool FileSink::Open(const std::string& path, std::string& error) {
  mPath = path;
  mFile = PrivateFile::Open(path, "a");
  if (!mFile) {
    error = "cannot open the analytics file " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Works by path, not through an open sink; a missing file is reported in `ec`, as resize_file does
// not create one.
bool FileSink::Empty(const std::string& path, std::error_code& ec) {
  std::filesystem::resize_file(path, 0, ec);
  return !ec;
}

void FileSink::Send(const std::string& line) {
  if (!mFile) return;
  bool ok = std::fwrite(line.data(), 1, line.size(), mFile) == line.size() && std::fputc('\n', mFile) != EOF &&
            std::fflush(mFile) == 0;
  // A later successful write clears mFailed, so a new run of failures is logged again.
  if (!ok && !mFailed) {
    mFailed = true;  // once: a full disk would otherwise flood the log
    Log::Error("analytics: cannot write to " + mPath + ": " + std::strerror(errno));
  } else if (ok) {
    mFailed = false;
  }
}

}  // namespace eng
