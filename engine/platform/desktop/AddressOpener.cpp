/*
 * Starts the launcher directly and leaves waiting for it to a detached thread, so that the ended
 * child does not stay a zombie. Success means only that the program started.
 */
#include "engine/platform/AddressOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace eng {

bool AddressOpener::Open(const std::string& launcher, const std::string& url, std::string& error) {
  pid_t pid = Spawn(launcher, url, error);
  if (pid < 0) return false;
  Reap(pid);  // the browser may take its time; the frame loop never waits for it
  return true;
}

pid_t AddressOpener::Spawn(const std::string& program, const std::string& url, std::string& error) {
  std::string name = program;
  // argv needs writable strings, hence the copies.
  std::string argument = url;
  char* argv[] = {name.data(), argument.data(), nullptr};
  pid_t pid = -1;
  // posix_spawnp returns its error code, so errno is not consulted.
  int rc = posix_spawnp(&pid, name.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    error = "cannot start " + program + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

void AddressOpener::Reap(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait, which is then repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace eng
