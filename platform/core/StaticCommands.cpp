/*
 * Keeps one process-wide table of named callbacks; adding a name again replaces its callback.
 */
#include "platform/core/StaticCommands.h"

namespace mf {

// Built on the first call, so code running during static initialisation can already add to it.
static std::map<std::string, std::function<void()>, std::less<>>& Table() {
  static std::map<std::string, std::function<void()>, std::less<>> table;
  return table;
}

void StaticCommands::Add(std::string name, std::function<void()> fn) { Table()[std::move(name)] = std::move(fn); }

const std::function<void()>* StaticCommands::Find(std::string_view name) {
  auto& t = Table();
  auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

const std::map<std::string, std::function<void()>, std::less<>>& StaticCommands::All() { return Table(); }

}  // namespace mf
