/*
 * Creates folders and files that only their owner can use, and reports failures as text made of
 * the path and the system's reason. File opening goes through Open, which OpenAppend wraps in a
 * stdio stream and Replace uses for its temporary. MakeFolder ends in SafeFolder, so a folder that
 * already existed is judged like a new one. No state is kept between calls.
 */
#include "platform/log/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace mf {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::string Why(const fs::path& p, int err) { return p.string() + ": " + std::strerror(err); }

// Group or other bits on a regular file we own: narrowed. Someone else's file is left alone.
void NarrowOpen(int fd) {
  // Asks about the descriptor, not the path, so the file checked is the very one that was opened.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return;
  if ((st.st_mode & 0777) != kFileMode) fchmod(fd, kFileMode);
}

}  // namespace

bool PrivateFiles::MakeFolder(const fs::path& dir, std::string& error) {
  // Walk up to the first level that exists, then make the rest downwards.
  std::vector<fs::path> missing;
  // With only /a present, /a/b/c collects c, then b; the reverse loop below then makes b before c.
  // A relative path ends at the empty parent.
  for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
    struct stat st {};
    if (stat(p.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        error = Why(p, ENOTDIR);
        return false;
      }
      break;
    }
    if (errno != ENOENT) {  // ENOTDIR, ELOOP, ENAMETOOLONG, EACCES: not a place for a folder
      error = Why(p, errno);
      return false;
    }
    missing.push_back(p);
    // The root is its own parent, so without this the walk would never end.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (mkdir(it->c_str(), kFolderMode) != 0) {
      if (errno != EEXIST) {
        error = Why(*it, errno);
        return false;
      }
      continue;  // made meanwhile by someone else: SafeFolder below judges the last one
    }
    chmod(it->c_str(), kFolderMode);  // the umask may have taken bits away
  }
  return SafeFolder(dir, error);
}

bool PrivateFiles::SafeFolder(const fs::path& dir, std::string& error) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) {
    error = Why(dir, errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = Why(dir, ENOTDIR);
    return false;
  }
  if (st.st_uid != geteuid()) {
    error = dir.string() + ": the folder belongs to another user";
    return false;
  }
  if (st.st_mode & S_IWOTH) {
    error = dir.string() + ": other users can write the folder (o+w)";
    return false;
  }
  return true;
}

int PrivateFiles::Open(const fs::path& file, int flags, std::string& error) {
  const int fd = open(file.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, kFileMode);
  if (fd < 0) {
    error = Why(file, errno);
    return -1;
  }
  // O_RDONLY has no bit of its own, so read-only opens leave the mode alone.
  if (flags & (O_WRONLY | O_RDWR)) NarrowOpen(fd);
  return fd;
}

std::FILE* PrivateFiles::OpenAppend(const fs::path& file, std::string& error) {
  const int fd = Open(file, O_WRONLY | O_APPEND | O_CREAT, error);
  if (fd < 0) return nullptr;
  // On success the stream owns the descriptor, and the caller's fclose closes both.
  std::FILE* f = fdopen(fd, "a");
  if (!f) {
    // Read errno before close, which may overwrite it.
    error = Why(file, errno);
    close(fd);
  }
  return f;
}

bool PrivateFiles::Replace(const fs::path& file, std::string_view text, std::string& error) {
  const fs::path temp = file.string() + ".tmp";
  const int fd = Open(temp, O_WRONLY | O_CREAT | O_TRUNC, error);
  if (fd < 0) return false;
  size_t done = 0;
  // One write may take only part of the text: 4096 of 10000 bytes leaves 5904 for the next turn.
  // Empty text skips the loop and yields an empty file.
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Why(temp, n < 0 ? errno : EIO);
      break;
    }
    done += size_t(n);
  }
  bool ok = done == text.size();
  // Closes in every case, but keeps an earlier write error over a later one.
  if (close(fd) != 0 && ok) {
    error = Why(temp, errno);
    ok = false;
  }
  if (ok && rename(temp.c_str(), file.c_str()) != 0) {
    error = Why(file, errno);
    ok = false;
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

void PrivateFiles::Narrow(const fs::path& file) {
  struct stat st {};
  // lstat sees a link itself, which is not a regular file, so its target keeps its mode.
  if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return;
  if ((st.st_mode & 0777) != kFileMode) chmod(file.c_str(), kFileMode);
}

}  // namespace mf
