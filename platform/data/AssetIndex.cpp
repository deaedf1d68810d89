#include "platform/data/AssetIndex.h"

#include <system_error>

namespace mf {

namespace fs = std::filesystem;

AssetIndex::AssetIndex(const fs::path& assetsDir) {
  for (AssetKind kind : {AssetKind::Scene, AssetKind::Template, AssetKind::Config}) {
    std::error_code ec;
    const fs::path dir = assetsDir / Folder(kind);
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      // Anything else under a .json name (a folder, a link to a device) is indexed too, so that
      // reading it reports the file itself rather than a missing name at its users.
      if (entry.path().extension() != ".json") continue;
      files_[int(kind)].emplace(entry.path().stem().string(), entry.path());
    }
  }
}

const fs::path* AssetIndex::Find(AssetKind kind, std::string_view name) const {
  const auto& files = files_[int(kind)];
  auto it = files.find(name);
  return it == files.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetIndex::Names(AssetKind kind) const {
  std::vector<std::string> out;
  for (const auto& [name, path] : files_[int(kind)]) out.push_back(name);
  return out;
}

std::string AssetIndex::DisplayName(AssetKind kind, const fs::path& file) {
  return std::string(Folder(kind)) + "/" + file.filename().string();
}

const char* AssetIndex::Folder(AssetKind kind) {
  switch (kind) {
    case AssetKind::Scene: return "scenes";
    case AssetKind::Template: return "templates";
    case AssetKind::Config: return "config";
  }
  return "";
}

}  // namespace mf
