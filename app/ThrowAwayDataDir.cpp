/*
 * Uses the folder it is given, or makes a temporary one and deletes only what it made itself.
 */
#include "app/ThrowAwayDataDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace mf {

namespace fs = std::filesystem;

ThrowAwayDataDir::ThrowAwayDataDir(const std::string& given, const std::string& prefix) {
  if (!given.empty()) {
    path_ = given;
    return;
  }
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the unique name over the six X characters in place, so pattern is the folder's
  // real path once it succeeds.
  if (!mkdtemp(pattern.data())) {
    error_ = "cannot make a throw-away data folder in " + base.string() + ": " + std::strerror(errno);
    return;
  }
  path_ = pattern;
  owned_ = true;
}

ThrowAwayDataDir::~ThrowAwayDataDir() {
  if (!owned_) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace mf
