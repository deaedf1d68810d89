// Opens a web address in the player's browser (privacy pages, store pages).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mf {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  /// Hands `url` to the browser without waiting for it. False (with a warning in the log)
  /// when the address is refused or the browser could not be started.
  virtual bool OpenUrl(std::string_view url) = 0;

  /// Called with the address when there is no browser to hand it to (no opener program
  /// installed), so that a front end can show it instead. An opener that always has one
  /// (a browser tab) never calls it.
  virtual void SetUnopened(std::function<void(const std::string& url)> unopened) {}
};

}  // namespace mf
