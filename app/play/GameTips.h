// Which of the game's buttons have a tip, and what each says in the current language: what it
// does and, for the gold upgrades, what it costs now (read from the button's own price label).
#pragma once

#include <string>
#include <vector>

#include "app/play/ButtonTips.h"
#include "platform/core/Ref.h"

namespace mf {

class Entity;
class World;

class GameTips {
 public:
  /// The buttons of the current scene that show now, with their screen rectangles.
  void Collect(World& world, std::vector<ButtonTips::Target>& out);
  /// The tip of target `id` as Collect gave it.
  [[nodiscard]] std::string Text(int id) const;

 private:
  void Find(World& world);

  std::string scene_;                // the scene the handles below are of
  std::vector<Ref<Entity>> buttons_;  // by tip, absent when the scene has none
  std::vector<Ref<Entity>> costs_;    // their price labels, absent for tips without a price
  std::vector<Ref<Entity>> maxed_;    // their "maxed" labels
};

}  // namespace mf
