// A designer warning of `check`: a GrowPop grows on scaled time, so on a panel that is shown
// while the game is frozen (the win panel, the level-reward panel, the base-upgrade panel)
// it would stay at its start size.
#pragma once

#include <string>
#include <vector>

namespace mf {

class AssetDatabase;

/// One line per GrowPop under the content of a freezing panel in the templates, scene
/// templates and scenes: "templates/NAME.json: PATH: ..." or "scenes/NAME.json: PATH: ...".
/// A pop that a template brings into a scene is told at the template only.
[[nodiscard]] std::vector<std::string> FrozenPanelWarnings(AssetDatabase& assets);

}  // namespace mf
