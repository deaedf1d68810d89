// The one rule for addresses the game hands to the outside world (HTTP requests, the
// browser): http or https, a host, and nothing that a shell or a command line could read as
// a second word or a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace mf {

class WebAddress {
 public:
  /// Longest address accepted, in bytes.
  static constexpr size_t kMaxLength = 8192;

  /// True when `url` is an http:// or https:// address (scheme in any case) with a host and
  /// only printable ASCII (no spaces, no control bytes). Otherwise false and `why` says why.
  [[nodiscard]] static bool Check(std::string_view url, std::string& why);
};

}  // namespace mf
