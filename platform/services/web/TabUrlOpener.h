// UrlOpener in the browser: the address opens in a new tab, without access back to the game's
// page. Only addresses WebAddress accepts are passed on.
#pragma once

#include <string_view>

#include "platform/log/Log.h"
#include "platform/services/UrlOpener.h"

namespace mf {

class TabUrlOpener final : public UrlOpener {
 public:
  explicit TabUrlOpener(Log& log) : log_(log) {}
  bool OpenUrl(std::string_view url) override;

 private:
  Log& log_;
};

}  // namespace mf
