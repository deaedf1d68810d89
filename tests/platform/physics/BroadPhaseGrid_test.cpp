// The grid answers exactly the listed boxes that share a point with the query, once each,
// through moves, removals, boxes too big for cells and boxes far out.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/physics/BroadPhaseGrid.h"

namespace mf {
namespace {

using Box = BroadPhaseGrid::Box;

struct Model {
  std::vector<Box> boxes;
  std::vector<bool> listed;

  std::vector<int> Query(const Box& q) const {
    std::vector<int> out;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (listed[i] && BroadPhaseGrid::Overlap(boxes[i], q)) out.push_back(int(i));
    return out;
  }
};

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(BroadPhaseGrid, AnswersAsEveryBoxTestedInTurnWould) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-30.0f, 30.0f), size(0.0f, 3.0f), pick(0.0f, 1.0f);
  const auto randomBox = [&] {
    const Vec3 lo(place(random), place(random) * 0.1f, place(random));
    float grow = size(random);
    if (pick(random) < 0.05f) grow *= 30;  // a floor: too many cells, kept apart
    if (pick(random) < 0.02f) return Box{lo + Vec3(1e7f, 0, -1e7f), lo + Vec3(1e7f + grow, 1, -1e7f + grow)};
    return Box{lo, lo + Vec3(grow, size(random), grow * 0.5f)};
  };
  BroadPhaseGrid grid(2.0f);
  Model model;
  for (int i = 0; i < 300; ++i) {
    model.boxes.push_back(randomBox());
    model.listed.push_back(true);
    grid.Insert(i, model.boxes.back());
  }
  std::vector<int> got;
  for (int round = 0; round < 2000; ++round) {
    const int id = int(random() % model.boxes.size());
    const float what = pick(random);
    if (what < 0.5f) {  // a small step, mostly within the same cells
      if (!model.listed[size_t(id)]) continue;
      const Vec3 step(size(random) - 1.5f, 0, size(random) - 1.5f);
      Box& b = model.boxes[size_t(id)];
      b = {b.lo + step * 0.2f, b.hi + step * 0.2f};
      grid.Move(id, b);
    } else if (what < 0.6f) {
      model.listed[size_t(id)] = false;
      grid.Remove(id);
    } else if (what < 0.7f) {
      model.boxes[size_t(id)] = randomBox();
      model.listed[size_t(id)] = true;
      grid.Insert(id, model.boxes[size_t(id)]);
    }
    ASSERT_EQ(grid.Contains(id), model.listed[size_t(id)]);
    // Queries from a point to wider than the whole field.
    const Vec3 at(place(random), 0, place(random));
    const float reach = pick(random) < 0.05f ? 500.0f : size(random) * 4;
    const Box q{at - Vec3(reach), at + Vec3(reach)};
    got.clear();
    grid.Query(q, got);
    const std::vector<int> sorted = Sorted(got);
    ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "round " << round;
    ASSERT_EQ(sorted, model.Query(q)) << "round " << round;
  }
}

}  // namespace
}  // namespace mf
