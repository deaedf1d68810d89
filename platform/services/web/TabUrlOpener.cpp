#include "platform/services/web/TabUrlOpener.h"

#include <emscripten.h>

#include <string>

#include "platform/services/WebAddress.h"

EM_JS(int, mf_open_tab, (const char* url), {
  // noopener: the new page gets no handle on the game's window; a blocked pop-up returns null.
  const opened = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  return opened === null ? 0 : 1;
});

namespace mf {

bool TabUrlOpener::OpenUrl(std::string_view url) {
  std::string why;
  if (!WebAddress::Check(url, why)) {
    log_.Warning("[Browser] refused to open an address: " + why);
    return false;
  }
  mf_open_tab(std::string(url).c_str());
  return true;
}

}  // namespace mf
