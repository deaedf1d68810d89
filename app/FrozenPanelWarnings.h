// A designer warning of `check`: a GrowPop grows on scaled time, so on a panel that is shown
// while the game is frozen (the win panel, the level-reward panel, the base-upgrade panel)
// it would stay at its start size.
#pragma once

#include <string>
#include <vector>

namespace mf {

class AssetDatabase;

/// One line per GrowPop under the content of a freezing panel in the templates:
/// "templates/NAME.json: PATH: ...".
[[nodiscard]] std::vector<std::string> FrozenPanelWarnings(AssetDatabase& assets);

}  // namespace mf
