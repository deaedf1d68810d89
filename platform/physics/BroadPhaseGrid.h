// A uniform grid of boxes over the ground plane (X and Z; cells reach all heights), for many
// small colliders and many small queries: a box is listed in every cell it covers, a query
// visits only the cells its own box covers. Cells are hashed into a fixed table, so the grid
// has no bounds; boxes covering very many cells are kept in one list every query looks at.
// It only answers which boxes may overlap: the exact shape tests come after it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace mf {

class BroadPhaseGrid {
 public:
  struct Box {
    Vec3 lo{0.0f}, hi{0.0f};  // world units
  };

  /// `cellSize` in world units.
  explicit BroadPhaseGrid(float cellSize);

  /// Lists box `id` (0 or more, small: ids index a table) / moves it / takes it out.
  void Insert(int id, const Box& box);
  void Move(int id, const Box& box);
  void Remove(int id);
  [[nodiscard]] bool Contains(int id) const { return size_t(id) < entries_.size() && entries_[size_t(id)].listed; }
  /// The box `id` was last listed with.
  [[nodiscard]] const Box& BoxOf(int id) const { return entries_[size_t(id)].box; }

  /// Appends every listed id whose box shares a point with `box`, each once, in no order.
  void Query(const Box& box, std::vector<int>& out) const;

  [[nodiscard]] static bool Overlap(const Box& a, const Box& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
  }

 private:
  struct Cells {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive
    [[nodiscard]] bool operator==(const Cells&) const = default;
    [[nodiscard]] long long Count() const { return (long long)(x1 - x0 + 1) * (z1 - z0 + 1); }
  };
  struct Entry {
    Box box;
    Cells cells;
    bool listed = false;
    bool large = false;  // in large_, not in the cells
  };

  [[nodiscard]] Cells CellsOf(const Box& box) const;
  [[nodiscard]] int Cell(float v) const;
  [[nodiscard]] static size_t BucketIndex(int x, int z) {
    return ((uint32_t(x) * 73856093u) ^ (uint32_t(z) * 19349663u)) & (kBuckets - 1);
  }
  void List(int id);
  void Unlist(int id);
  void AddTo(int x, int z, int id);
  void DropFrom(int x, int z, int id);

  static constexpr size_t kBuckets = 4096;  // a power of two
  float inverseCell_;
  std::vector<Entry> entries_;
  // Each bucket is a list of nodes in one shared store, freed nodes reused first: moves from
  // cell to cell take nothing from the heap once the store has room for the busiest time.
  struct Node {
    int id;
    int next;  // -1 ends the list
    int x, z;  // the cell: cells far apart may share a bucket
  };
  std::vector<int> heads_;  // per bucket, -1 for none
  std::vector<Node> nodes_;
  int freeNode_ = -1;
  std::vector<int> large_;
};

}  // namespace mf
