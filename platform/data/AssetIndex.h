// The names of the designer files: the stems of the .json files directly inside
// assets/scenes/, assets/templates/ and assets/config/. Every name is looked up here, never
// joined onto a path, so a stored name cannot reach outside its folder.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mf {

enum class AssetKind { Scene, Template, Config };

class AssetIndex {
 public:
  /// Scans the three folders of `assetsDir` once; a missing folder is an empty one.
  explicit AssetIndex(const std::filesystem::path& assetsDir);

  /// The file of that name, or null when the name is not in the index. Valid while the index lives.
  [[nodiscard]] const std::filesystem::path* Find(AssetKind kind, std::string_view name) const;
  /// Every name of that kind, sorted.
  [[nodiscard]] std::vector<std::string> Names(AssetKind kind) const;
  /// The file as error messages name it: relative to the assets folder ("scenes/Level001.json").
  [[nodiscard]] static std::string DisplayName(AssetKind kind, const std::filesystem::path& file);
  /// "scenes", "templates" or "config".
  [[nodiscard]] static const char* Folder(AssetKind kind);

 private:
  std::map<std::string, std::filesystem::path, std::less<>> files_[3];
};

}  // namespace mf
