// The texts of the current interface language as the engine's own panels see them: panels
// built in code ask it for a text by key. The game adds one when it has language tables.
#pragma once

#include <string>

namespace mf {

class TextCatalog {
 public:
  virtual ~TextCatalog() = default;

  /// The current language's text for `key`; `fallback` when it has none.
  [[nodiscard]] virtual std::string Text(const std::string& key, const std::string& fallback) const = 0;
};

}  // namespace mf
