// Public static commands without arguments, by "Class.Operation" name (for example the
// store's development commands), so the automation driver can call them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace mf {

class StaticCommands {
 public:
  static void Add(std::string name, std::function<void()> fn);
  /// The command of that name, or null.
  [[nodiscard]] static const std::function<void()>* Find(std::string_view name);
  [[nodiscard]] static const std::map<std::string, std::function<void()>, std::less<>>& All();
};

}  // namespace mf
