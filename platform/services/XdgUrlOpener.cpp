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
  std::string arg(url);
  char* argv[] = {program_.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log_.Warning("[OpenUrl] cannot start " + program_ + ": " + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void XdgUrlOpener::ReapChildren() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace mf
