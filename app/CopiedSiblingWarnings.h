// A designer warning of `check`: sibling entities written out with the same shape (the same
// component types, the same children, all the way down) are copies that drift apart; one
// template placed with `set` says the same once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mf {

/// Copies bigger than this many JSON values each are told.
inline constexpr size_t kCopiedSiblingValues = 200;

/// One line per group of same-shape siblings in the templates and scenes under `assetsDir`
/// of more than `kCopiedSiblingValues` values each:
/// "templates/NAME.json: PARENT PATH: warning: N same-shape siblings (A, B) of ... values ...".
[[nodiscard]] std::vector<std::string> CopiedSiblingWarnings(const std::filesystem::path& assetsDir);

}  // namespace mf
