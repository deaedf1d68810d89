// A fresh data folder for one run of a tool (`sim`, `drive`), removed when the run ends, so
// that tools never touch a player's save. A folder the user named is used as it stands.
#pragma once

#include <filesystem>
#include <string>

namespace mf {

class ThrowAwayDataDir {
 public:
  /// Makes a fresh folder under the system's temporary folder when `given` is empty;
  /// otherwise `path()` is `given` and nothing is made or removed.
  explicit ThrowAwayDataDir(const std::string& given, const std::string& prefix = "mergefront-run");
  ~ThrowAwayDataDir();
  ThrowAwayDataDir(const ThrowAwayDataDir&) = delete;
  ThrowAwayDataDir& operator=(const ThrowAwayDataDir&) = delete;

  /// The folder to use; empty when a fresh one could not be made (see `error()`).
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  bool owned_ = false;
};

}  // namespace mf
