#include "platform/log/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/PrivateFiles.h"

namespace mf {

DataFolderLock::~DataFolderLock() { Release(); }

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing the last descriptor drops the flock
  fd_ = -1;
}

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
  Release();
  if (!PrivateFiles::MakeFolder(folder, error)) return Result::Unavailable;
  const std::filesystem::path file = folder / kFileName;
  const int fd = PrivateFiles::Open(file, O_RDWR | O_CREAT, error);
  if (fd < 0) return Result::Unavailable;
  // flock, not fcntl locks: they belong to the open file, so they are also exclusive between
  // two openings in one process, and a closed copy of the descriptor elsewhere drops nothing.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    char pid[32] = {};
    const ssize_t n = pread(fd, pid, sizeof pid - 1, 0);
    close(fd);
    if (err != EWOULDBLOCK) {
      error = file.string() + ": " + std::strerror(err);
      return Result::Unavailable;
    }
    std::string holder(pid, size_t(n > 0 ? n : 0));
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    error = holder.empty() ? "" : "process " + holder;
    return Result::Busy;
  }
  // Who holds it, for the message the next one shows.
  const std::string pid = std::to_string(getpid()) + "\n";
  const bool noted = ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == ssize_t(pid.size());
  (void)noted;  // without the note the lock holds all the same
  fd_ = fd;
  return Result::Locked;
}

}  // namespace mf
