/*
 * Checks an address, spawns the opener program with it as the single argument and remembers the
 * child's pid. Each OpenUrl call first collects children that have ended, so zombies do not pile
 * up.
 */
#include "platform/services/XdgUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/services/WebAddress.h"

extern char** environ;

namespace mf {

XdgUrlOpener::XdgUrlOpener(Log& log, std::string program)
    : log_(log), program_(std::move(program)) {}

XdgUrlOpener::~XdgUrlOpener() { ReapChildren(); }

bool XdgUrlOpener::OpenUrl(std::string_view url) {
  ReapChildren();
  std::string why;
  if (!WebAddress::Check(url, why)) {
    log_.Warning("[OpenUrl] refused address: " + why);
    return false;
  }
  // argv needs writable, NUL-terminated text, which a string_view does not promise.
  std::string arg(url);
  char* argv[] = {program_.data(), arg.data(), nullptr};
  // Our own descriptors are close-on-exec; this also keeps out any a library left open.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error code itself, so strerror takes rc, not errno.
  if (rc != 0) {
    log_.Warning("[OpenUrl] cannot start " + program_ + ": " + std::strerror(rc));
    if (unopened_) unopened_(arg);
    return false;
  }
  children_.push_back(pid);
  return true;
}

void XdgUrlOpener::ReapChildren() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // 0 means still running and stays listed; ECHILD means there is nothing left to wait for.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace mf
