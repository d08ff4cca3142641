#include "engine/platform/AddressOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace eng {

bool AddressOpener::InPage() { return false; }

bool AddressOpener::OpenInPage(const std::string&) { return false; }

pid_t AddressOpener::Spawn(const std::string& program, const std::string& url, std::string& error) {
  std::string name = program;
  std::string argument = url;
  char* argv[] = {name.data(), argument.data(), nullptr};
  pid_t pid = -1;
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
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace eng
