// A level with slots, unit templates of a merge chain, the upgrade panel, the pick-up, the
// merge camera and a main camera over the ground, made in code; pointer helpers that press
// and drag at the screen points of world positions.
#pragma once

#include <string>
#include <vector>

#include "game/core/SummonSettingsObj.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/core/SaveManager.h"
#include "game/units/CameraController.h"
#include "game/units/MergeController.h"
#include "game/units/PickupController.h"
#include "game/units/PlayerController.h"
#include "game/units/PlayerSpotManager.h"
#include "game/core/TemplateListObj.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Input.h"
#include "platform/scene/Outline.h"
#include "tests/game/GameFixture.h"

namespace mf::test {

struct UnitLevel {
  TestLevel level;
  PlayerSpotManager* slots = nullptr;
  UpgradeCanvas* panel = nullptr;
  PickupController* pickup = nullptr;
  Keldrin::CameraController* mergeCam = nullptr;
  std::vector<PlayerSpot*> spots;
};

class UnitsTest : public GameTest {
 protected:
  static constexpr uint32_t kGroundLayer = 8;
  static constexpr float kSpacing = 2.0f;  // world units between slots along x

  /// Unit templates with ids `ids`, each merging into the next; the last merges into nothing.
  std::vector<Entity*> Chain(const std::vector<int>& ids) {
    std::vector<Entity*> out;
    for (int id : ids) {
      Entity& e = world().CreateTemplateEntity("Unit" + std::to_string(id));
      e.AddComponent<PlayerController>().id = id;
      auto& box = e.AddComponent<BoxCollider>();
      box.size = Vec3(1.0f);
      box.center = Vec3(0, 0.5f, 0);
      box.isTrigger = true;
      e.AddComponent<Outline>().SetEnabled(false);
      e.AddComponent<MergeController>();
      out.push_back(&e);
    }
    for (size_t i = 0; i + 1 < out.size(); ++i) out[i]->GetComponent<PlayerController>()->mergeResult = out[i + 1];
    chain_ = out;
    return out;
  }

  /// A level with `slotCount` slots along x (the first `open` of them unlocked), the chain
  /// of `ids`, the upgrade panel summoning the chain's kinds, the pick-up and the cameras.
  UnitLevel MakeUnitLevel(size_t slotCount = 5, size_t open = 5, std::vector<int> ids = {1, 2, 3, 4},
                          UpgradeCostObj* costs = nullptr) {
    UnitLevel u;
    std::vector<Entity*> units = Chain(ids);
    auto& all = Own<TemplateListObj>();
    for (Entity* e : units) all.objs.emplace_back(e);
    auto& summon = Own<SummonSettingsObj>();
    for (Entity* e : units) summon.unitToSummon.emplace_back(e);
    UpgradeCostObj& c = costs ? *costs : Costs({10, 20, 40}, {1.0f});
    u.level = MakeLevel(c, List({1.0f}), 1000, [&](TestLevel& t) {
      Entity& board = world().CreateEntity("Board");
      u.slots = &board.AddComponent<PlayerSpotManager>();
      u.slots->allPlayers = &all;
      for (size_t i = 0; i < slotCount; ++i) {
        Entity& s = world().CreateEntity("Spot" + std::to_string(i), &board);
        s.transform().SetPosition(Vec3(float(i) * kSpacing, 0, 0));
        auto& spot = s.AddComponent<PlayerSpot>();
        spot.spotPoint = &s;
        spot.content = &world().CreateEntity("Pad", &s);
        spot.unlocked = i < open;
        u.slots->playerSpots.emplace_back(&spot);
        u.spots.push_back(&spot);
      }
      Entity& ground = world().CreateEntity("Ground");
      ground.SetLayer(kGroundLayer);
      ground.transform().SetPosition(Vec3(0, -0.5f, 0));
      ground.AddComponent<BoxCollider>().size = Vec3(100, 1, 100);
      Entity& cam = world().CreateEntity("Camera");
      cam.SetTag("MainCamera");
      cam.transform().SetPosition(Vec3(4, 14, -12));
      cam.transform().LookAt(Vec3(4, 0, 0));
      cam.AddComponent<Camera>();
      u.mergeCam = &cam.AddComponent<Keldrin::CameraController>();
      u.mergeCam->mergeCamMoveSpeed = 4;
      u.mergeCam->stoppingDistance = 3;
      u.mergeCam->normalCamDelay = 0.2f;
      u.pickup = &board.AddComponent<PickupController>();
      u.pickup->layerToCheck = LayerBit(kGroundLayer);
      u.pickup->pickupHeight = 1.0f;
      Entity& panelEntity = world().CreateEntity("UpgradePanel", t.canvas);
      u.panel = &panelEntity.AddComponent<UpgradeCanvas>();
      u.panel->upgradeCosts = &c;
      u.panel->summonSettings = &summon;
      auto button = [&](const std::string& name) -> Upgrade& {
        Entity& b = world().CreateEntity(name, &panelEntity);
        auto& up = b.AddComponent<Upgrade>();
        up.levelDisplay = &world().CreateEntity("Level", &b).AddComponent<Text>();
        up.costDisplay = &world().CreateEntity("Cost", &b).AddComponent<Text>();
        up.availableContent = &world().CreateEntity("Available", &b);
        up.disabledContent = &world().CreateEntity("Disabled", &b);
        up.rvContent = &world().CreateEntity("Video", &b);
        return up;
      };
      u.panel->playerUpgradeSetting = &button("Summon");
      u.panel->enemyUpgradeSetting = &button("Enemy");
      u.panel->baseUpgradeSetting = &button("Base");
      setupRoots_.push_back(&board);
      setupRoots_.push_back(&ground);
      setupRoots_.push_back(&cam);
      if (extraSetup_) extraSetup_(t);
    });
    return u;
  }

  /// Puts a copy of the unit of kind `id` on slot `i`, as a summon does.
  Entity& Place(UnitLevel& u, size_t i, int id) {
    const Entity* t = nullptr;
    for (Entity* e : chain_)
      if (PlayerSpotManager::KindOf(e) == id) t = e;
    EXPECT_NE(t, nullptr) << "no kind " << id;
    Entity& copy = world().Instantiate(*t, u.spots[i]->SpotPosition(), kIdentityRotation);
    u.spots[i]->occupant = &copy;
    if (!u.spots[i]->IsOpen()) u.spots[i]->Activate();
    return copy;
  }

  static std::vector<int> Kinds(const UnitLevel& u) {
    std::vector<int> out;
    for (const PlayerSpot* s : u.spots) out.push_back(PlayerSpotManager::KindOf(s->occupant.get()));
    return out;
  }

  Vec2 ScreenOf(Vec3 world) {
    const Vec3 p = Camera::Main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  void Pointer(PointerPhase phase, Vec3 at) {
    const Vec2 s = ScreenOf(at);
    Input::Find()->QueuePointer(phase, s.x, s.y);
  }
  /// Presses on the unit standing at `from`, drags to `to` on the ground and releases there.
  void Drag(Vec3 from, Vec3 to) {
    Pointer(PointerPhase::Down, from + Vec3(0, 0.5f, 0));
    Frames(1);
    Pointer(PointerPhase::Move, to);
    Frames(1);
    Pointer(PointerPhase::Up, to);
    Frames(1);
  }

  std::function<void(TestLevel&)> extraSetup_;
  std::vector<Entity*> chain_;
};

}  // namespace mf::test
