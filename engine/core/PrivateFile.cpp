/*
 * Creates folders and files with owner-only modes through POSIX calls, because the mode has to be
 * given at the moment of creation. Replace builds on the other two steps: it makes the parent
 * folders, writes a temporary file through Open, and renames it into place.
 */
#include "engine/core/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace fs = std::filesystem;

bool PrivateFile::MakeFolders(const fs::path& dir, std::error_code& ec) {
  ec.clear();
  fs::path built;
  for (const auto& part : dir) {
    built /= part;
    // A trailing slash yields an empty part, and the root cannot be made.
    if (part.empty() || built == built.root_path()) continue;
    if (::mkdir(built.c_str(), kFolderMode) != 0 && errno != EEXIST) {
      ec = std::error_code(errno, std::generic_category());
      return false;
    }
  }
  // mkdir reports EEXIST for a plain file too, so the final path is checked to be a folder.
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

std::FILE* PrivateFile::Open(const std::string& path, const char* mode) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (std::strchr(mode, 'a') ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, kFileMode);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) {
    // close may overwrite errno, which Replace reads after a failed Open.
    int err = errno;
    ::close(fd);
    errno = err;
  }
  return file;
}

void PrivateFile::Create(const std::string& path) {
  // Without O_TRUNC, a file that already exists keeps its contents.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
  if (fd >= 0) ::close(fd);
}

bool PrivateFile::Replace(const std::string& path, const std::string& text, std::error_code& ec) {
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty() && !MakeFolders(parent, ec)) return false;
  std::string tmp = path + ".tmp";
  fs::remove(tmp, ec);  // a left-over from a crash keeps its own mode: start anew
  std::FILE* out = Open(tmp, "w");
  if (!out) {
    ec = std::error_code(errno, std::generic_category());
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Buffered bytes may reach the disk only at fclose, so a full disk can first show up here.
  if (std::fclose(out) != 0) written = false;
  if (!written) {
    ec = std::make_error_code(std::errc::io_error);
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return false;
  }
  // The temporary file sits in the same folder, so the rename swaps it in as one step.
  fs::rename(tmp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return false;
  }
  return true;
}

}  // namespace eng
