// A small stand-in for the asset loader: fills a config asset's registered fields from JSON
// and collects the errors with their paths, then runs the asset's checks and Validate.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ConfigAsset.h"
#include "platform/core/LoadContext.h"
#include "platform/core/TypeInfo.h"

namespace mf::test {

class ListContext : public LoadContext {
 public:
  std::vector<std::string> errors;  // "PATH: message"
  void Error(const std::string& path, const std::string& message) override { errors.push_back(path + ": " + message); }
  void ResolveEntity(const std::string& path, const std::string&, std::function<bool(Entity&)>,
                     const std::string&) override {
    Error(path, "no entities in a config asset");
  }
  Entity* Template(const std::string& name, const std::string& path) override {
    Error(path, "no template named \"" + name + "\"");
    return nullptr;
  }
  Object* Asset(const std::string& name, const std::string& path) override {
    Error(path, "no config asset named \"" + name + "\"");
    return nullptr;
  }
};

inline std::vector<std::string> LoadInto(ConfigAsset& asset, const nlohmann::json& j) {
  ListContext ctx;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "type") continue;
    const std::string path = "/" + it.key();
    const FieldInfo* f = asset.type().FindField(it.key());
    if (!f) {
      ctx.Error(path, "unknown field");
      continue;
    }
    if (!f->read(asset, it.value(), ctx, path)) ctx.Error(path, "expected " + f->expected);
    if (f->requireNonEmpty && f->size(asset) == 0) ctx.Error(path, "expected at least one entry");
  }
  if (ctx.errors.empty())
    if (std::string bad = asset.Validate(); !bad.empty()) ctx.Error("", bad);
  return ctx.errors;
}

}  // namespace mf::test
