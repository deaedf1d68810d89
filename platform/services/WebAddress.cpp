/*
 * Checks an address in order of emptiness, length, bytes, scheme and host, and the first failed
 * test fills why. On success why is left untouched.
 */
#include "platform/services/WebAddress.h"

#include <cctype>

namespace mf {

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool WebAddress::Check(std::string_view url, std::string& why) {
  if (url.empty()) {
    why = "empty address";
    return false;
  }
  if (url.size() > kMaxLength) {
    why = "address longer than " + std::to_string(kMaxLength) + " bytes";
    return false;
  }
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    // Non-ASCII is refused too: callers percent-encode, and it keeps C1 controls out.
    if (b <= 0x20 || b >= 0x7f) {
      why = "address holds a space, control or non-ASCII byte";
      return false;
    }
  }
  size_t rest = 0;
  if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else {
    why = "only http:// and https:// addresses are allowed";
    return false;
  }
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
    why = "address has no host";
    return false;
  }
  return true;
}

}  // namespace mf
