// `check --unused`: the component types that no scene or template places. Code may still add
// them (the kit's overlays, the tests' doubles); each one the game ships is either placed or
// marked with its reason in docs/architecture.md.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mf {

/// The registered component types, sorted, that no component of a file under `assetsDir`'s
/// scenes/ and templates/ names, nor derives from.
[[nodiscard]] std::vector<std::string> UnusedComponentTypes(const std::filesystem::path& assetsDir);

}  // namespace mf
