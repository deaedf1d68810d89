// The level's slots in their designer order (the order of the store's slot keys, of summons
// and of every search), the saved placement of units, and the slot queries of the drag,
// the merge, the upgrade panel and the merge tutorial.
#pragma once

#include <vector>

#include "game/economy/UnitSlots.h"
#include "game/units/PlayerSpot.h"
#include "game/core/TemplateListObj.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace mf {

class PlayerSpotManager : public UnitSlots {
 public:
  static inline Ref<PlayerSpotManager> instance;
  /// The store keeps and resets this many slot keys.
  static constexpr size_t kMaxSpots = 99;
  /// Whether the level is won; the level flow plugs it in. Saving stops once it is.
  static inline bool (*levelWon)() = nullptr;

  std::vector<Ref<PlayerSpot>> playerSpots;  // every slot; the index is the store's slot index
  Ref<TemplateListObj> allPlayers;           // templates searched by kind id on loading

  void Awake() override;
  void Start() override;   // rebuilds the saved units
  void Update() override;  // saves the placement until the level is won

  /// The first slot without occupant (locked or not), or null.
  [[nodiscard]] PlayerSpot* GetEmptySpot() const;
  /// The last slot whose occupant is `occupant`, or null.
  [[nodiscard]] PlayerSpot* GetSpot(const Entity* occupant) const;
  /// The nearest open slot, occupied or not; the earlier one on equal distances. Null when
  /// no slot is open.
  [[nodiscard]] PlayerSpot* GetClosestPlayerSpot(Vec3 pos) const;
  /// The nearest empty open slot, starting from the last empty open one (which wins ties);
  /// the first open slot when none is empty; null when no slot is open.
  [[nodiscard]] PlayerSpot* GetClosestEmptyPlayerSpot(Vec3 pos) const;
  [[nodiscard]] bool NoPlayers() const override;
  /// The unit of the earliest occupied slot with an equal partner, then that partner; empty
  /// when there is no pair.
  [[nodiscard]] std::vector<Entity*> GetTwoMergables() const;
  void UpgradeAllToLowestBase() override;

  [[nodiscard]] bool HasEmptySpot() const override { return GetEmptySpot() != nullptr; }
  [[nodiscard]] bool HasMergePair() const override { return !GetTwoMergables().empty(); }
  Entity* SummonOnEmptySpot(const Entity& unit) override;

  /// Kind id of a unit, or -1 for none (an empty slot).
  [[nodiscard]] static int KindOf(const Entity* unit);

 private:
  [[nodiscard]] const Entity* GetUnit(int id) const;
  void SaveUnitSpots();
  void LoadSavedUnits();
  [[nodiscard]] PlayerSpot* Spot(size_t i) const { return playerSpots[i].get(); }
};

}  // namespace mf
