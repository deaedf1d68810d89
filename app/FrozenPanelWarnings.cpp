#include "app/FrozenPanelWarnings.h"

#include <set>

#include "game/economy/BaseUpgradeCanvas.h"
#include "game/economy/DiamondsRewardCanvas.h"
#include "game/state/WinCanvas.h"
#include "game/tutorials/GrowPop.h"
#include "platform/data/AssetDatabase.h"

namespace mf {

namespace {

// The panel's content when `e` carries one of the panels shown while the game is frozen.
Entity* FrozenContent(const Entity& e) {
  // The first component that matches decides. A null result means either no panel here or a panel
  // without content, and Walk treats both alike.
  if (auto* p = e.GetComponent<WinCanvas>()) return p->content.get();
  if (auto* p = e.GetComponent<DiamondsRewardCanvas>()) return p->content.get();
  if (auto* p = e.GetComponent<BaseUpgradeCanvas>()) return p->content.get();
  return nullptr;
}

void FindPops(const Entity& e, std::vector<std::string>& paths) {
  if (e.GetComponent<GrowPop>()) paths.push_back(e.Path());
  for (const Entity* child : e.children()) FindPops(*child, paths);
}

void Walk(const Entity& e, std::vector<std::string>& paths) {
  if (const Entity* content = FrozenContent(e)) FindPops(*content, paths);
  for (const Entity* child : e.children()) Walk(*child, paths);
}

// A pop that a template brings along is told at the template, not again at every scene or
// scene template that places it; `told` holds the paths warned of in templates (a placement
// that renames the template's root is told again).
void Warn(const std::vector<Entity*>& roots, const std::string& file, std::set<std::string>& told, bool remember,
          std::vector<std::string>& out) {
  std::vector<std::string> paths;
  for (const Entity* root : roots) Walk(*root, paths);
  for (const std::string& path : paths) {
    if (told.count(path)) continue;
    if (remember) told.insert(path);
    out.push_back(file + ": " + path +
                  ": warning: GrowPop on a panel shown while the game is frozen stays at its startSize");
  }
}

}  // namespace

std::vector<std::string> FrozenPanelWarnings(AssetDatabase& assets) {
  std::vector<std::string> out;
  std::set<std::string> told;
  const std::vector<std::string> templates = assets.TemplateNames();
  // Entity templates before the scene templates that may place them.
  for (const bool group : {false, true})
    for (const std::string& name : templates)
      if (assets.IsSceneTemplate(name) == group)
        Warn(assets.TemplateRoots(name), "templates/" + name + ".json", told, true, out);
  for (const std::string& name : assets.SceneNames()) {
    const auto warn = [&](const std::vector<Entity*>& roots) {
      Warn(roots, "scenes/" + name + ".json", told, false, out);
    };
    assets.InspectScene(name, warn);  // `check` has told any error already
  }
  return out;
}

}  // namespace mf
