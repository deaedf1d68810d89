// One process at a time on a data folder: an advisory lock (flock) on a file in it, held
// for the life of the object. A second game, simulator or driver on the same folder finds
// it taken and refuses to start, instead of both writing their own keys into one store.
#pragma once

#include <filesystem>
#include <string>

namespace mf {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "mergefront.lock";

  enum class Result {
    Locked,       // this process holds the folder
    Busy,         // another process holds it (its id in `error` when it could be read)
    Unavailable,  // no lock can be taken there (the folder cannot be made, is not ours)
  };

  DataFolderLock() = default;
  /// Releases the lock.
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  /// Makes `folder` if missing and takes its lock without waiting. Busy and Unavailable say
  /// why in `error`.
  Result Acquire(const std::filesystem::path& folder, std::string& error);
  /// Gives the lock up (no-op when not held).
  void Release();
  [[nodiscard]] bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace mf
