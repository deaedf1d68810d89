// The board's drawn feedback: a badge per unit and a lock per locked slot, and a merge's
// flight, pop and bounce that run their time and end, all without one entity more.
#include "app/play/BoardDecorations.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/Session.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/core/SaveManager.h"
#include "game/units/PlayerSpot.h"
#include "game/units/PlayerSpotManager.h"
#include "platform/core/World.h"
#include "platform/scene/MeshRenderer.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

struct Drawn {
  int badges1 = 0, locks = 0;
  size_t meshes = 0;
};

Drawn Draw(BoardDecorations& board, double now) {
  gfx::RenderFrame frame;
  gfx::UiLayer layer;
  board.Decorate(frame, layer, now, {540, 960});
  Drawn d;
  d.meshes = frame.meshes.size();
  for (const gfx::UiItem& item : layer.items) {
    if (const auto* t = std::get_if<gfx::UiText>(&item); t && t->text == "1") ++d.badges1;
    if (const auto* i = std::get_if<gfx::UiImage>(&item); i && i->icon == gfx::Icon::Lock) ++d.locks;
  }
  return d;
}

TEST(BoardDecorations, BadgesLocksAndAMergeThatRunsItsCourseWithoutEntities) {
  TempDir dir;
  SessionOptions options;
  options.dataDir = dir / "data";
  options.seed = 1;
  options.echoLog = false;
  options.scene = "Level001";
  Session session(options);
  ASSERT_TRUE(session.Start());
  for (int i = 0; i < 5; ++i) session.RunFrame();
  SaveManager::SetGold(1000);
  for (int i = 0; i < 2; ++i) {
    UpgradeCanvas::instance->UpgradePlayer();
    for (int f = 0; f < 5; ++f) session.RunFrame();
  }
  const PlayerSpotManager& slots = *PlayerSpotManager::instance;
  int locked = 0;
  const Entity* unit = nullptr;
  for (const Ref<PlayerSpot>& s : slots.playerSpots) {
    if (!s->IsOpen()) ++locked;
    if (s->occupant && !unit) unit = s->occupant.get();
  }
  ASSERT_GT(locked, 0);
  ASSERT_NE(unit, nullptr);

  BoardDecorations board;
  const size_t roots = session.engine().world().roots().size();
  const Drawn still = Draw(board, 10.0);
  EXPECT_EQ(still.badges1, 2);  // two warriors of kind 1
  EXPECT_EQ(still.locks, locked);

  const Vec3 at = unit->transform().position();
  board.Merged({at + Vec3(2, 1, 0), at, 1, unit}, 10.0);
  EXPECT_EQ(board.ActiveMerges(10.1), 1u);
  EXPECT_GT(Draw(board, 10.1).meshes, still.meshes);  // the two images in flight
  EXPECT_GT(Draw(board, 10.0 + BoardDecorations::kFlightSeconds + 0.1).meshes, still.meshes);  // the pop
  // The new unit's own meshes bounce, and only they.
  const Entity* part = unit->children().empty() ? unit : unit->children().front();
  EXPECT_TRUE(board.Bouncing(10.2));
  EXPECT_NE(board.Bounce(part, 10.2), Mat4(1.0f));
  EXPECT_EQ(board.Bounce(&slots.entity(), 10.2), Mat4(1.0f));
  const double after = 10.0 + BoardDecorations::kFlightSeconds + BoardDecorations::kPopSeconds + 0.01;
  EXPECT_FALSE(board.Bouncing(after));
  EXPECT_EQ(board.Bounce(part, after), Mat4(1.0f));
  EXPECT_EQ(board.ActiveMerges(after), 0u);
  EXPECT_EQ(Draw(board, after).meshes, still.meshes);
  EXPECT_EQ(session.engine().world().roots().size(), roots);  // drawn, never made
}

}  // namespace
}  // namespace mf::test
