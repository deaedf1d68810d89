// The process's open file descriptors, read from /proc/self/fd, for the close-on-exec tests.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace mf::test {

struct Descriptor {
  int fd;
  std::string target;  // what /proc shows: a path, "socket:[N]", "pipe:[N]", "anon_inode:..."
  bool closeOnExec;
  int domain;  // AF_INET, AF_UNIX, ... for a socket; -1 for anything else
};

inline std::vector<Descriptor> OpenDescriptors() {
  std::vector<Descriptor> out;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return out;
  const int own = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const int fd = std::atoi(e->d_name);
    if (fd == own) continue;
    char buf[4096];
    const ssize_t n = readlink(("/proc/self/fd/" + std::string(e->d_name)).c_str(), buf, sizeof buf - 1);
    const int flags = fcntl(fd, F_GETFD);
    int domain = -1;
    socklen_t len = sizeof domain;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &len) != 0) domain = -1;
    out.push_back({fd, n > 0 ? std::string(buf, size_t(n)) : "?", flags >= 0 && (flags & FD_CLOEXEC), domain});
  }
  closedir(dir);
  return out;
}

// The descriptors open now that were not open in `before` (by number and target).
inline std::vector<Descriptor> NewDescriptors(const std::vector<Descriptor>& before) {
  std::vector<Descriptor> out;
  for (const Descriptor& d : OpenDescriptors()) {
    bool old = false;
    for (const Descriptor& b : before) old = old || (b.fd == d.fd && b.target == d.target);
    if (!old) out.push_back(d);
  }
  return out;
}

}  // namespace mf::test
