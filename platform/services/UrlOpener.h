// Opens a web address in the player's browser (privacy pages, store pages).
#pragma once

#include <string_view>

namespace mf {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  /// Hands `url` to the browser without waiting for it. False (with a warning in the log)
  /// when the address is refused or the browser could not be started.
  virtual bool OpenUrl(std::string_view url) = 0;
};

}  // namespace mf
