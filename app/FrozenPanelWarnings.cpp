/*
 * Walks the entity tree of every template the asset database names and collects the warning lines
 * in one list. Two recursions share the work: Walk looks for entities that carry a freezing panel,
 * and FindPops goes through the content of a panel it found. Walk then goes on into the children,
 * so panels at any depth are reached. The templates are only read.
 */
#include "app/FrozenPanelWarnings.h"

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

void FindPops(const Entity& e, const std::string& file, std::vector<std::string>& out) {
  if (e.GetComponent<GrowPop>())
    out.push_back(file + ": " + e.Path() +
                  ": warning: GrowPop on a panel shown while the game is frozen stays at its startSize");
  for (const Entity* child : e.children()) FindPops(*child, file, out);
}

void Walk(const Entity& e, const std::string& file, std::vector<std::string>& out) {
  if (const Entity* content = FrozenContent(e)) FindPops(*content, file, out);
  for (const Entity* child : e.children()) Walk(*child, file, out);
}

}  // namespace

std::vector<std::string> FrozenPanelWarnings(AssetDatabase& assets) {
  std::vector<std::string> out;
  // A name whose template comes back null is passed over without a line.
  for (const std::string& name : assets.TemplateNames())
    if (const Entity* root = assets.Template(name)) Walk(*root, "templates/" + name + ".json", out);
  return out;
}

}  // namespace mf
