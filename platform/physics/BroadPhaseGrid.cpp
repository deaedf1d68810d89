#include "platform/physics/BroadPhaseGrid.h"

#include <algorithm>
#include <cmath>

namespace mf {
namespace {

// Boxes covering more cells than this (the ground, a floor) go in the list every query reads.
constexpr long long kLargestListed = 64;
// Listings (one per collider and cell) the store has room for from the start: a busy battle's.
constexpr size_t kNodeRoom = 16384;

}  // namespace

BroadPhaseGrid::BroadPhaseGrid(float cellSize)
    : inverseCell_(1.0f / cellSize), heads_(kBuckets, -1) {
  nodes_.reserve(kNodeRoom);
}

void BroadPhaseGrid::AddTo(int x, int z, int id) {
  const size_t bucket = BucketIndex(x, z);
  int n = freeNode_;
  if (n >= 0) {
    freeNode_ = nodes_[size_t(n)].next;
  } else {
    n = int(nodes_.size());
    nodes_.push_back({});
  }
  nodes_[size_t(n)] = {id, heads_[bucket], x, z};
  heads_[bucket] = n;
}

void BroadPhaseGrid::DropFrom(int x, int z, int id) {
  for (int* link = &heads_[BucketIndex(x, z)]; *link >= 0; link = &nodes_[size_t(*link)].next) {
    const int n = *link;
    const Node& node = nodes_[size_t(n)];
    if (node.id != id || node.x != x || node.z != z) continue;
    *link = nodes_[size_t(n)].next;
    nodes_[size_t(n)].next = freeNode_;
    freeNode_ = n;
    return;
  }
}

int BroadPhaseGrid::Cell(float v) const {
  // Far-away boxes share the outermost cells rather than overflow. Rounded down by hand:
  // std::floor is a library call on the plain x86-64 instruction set.
  const float c = std::clamp(v * inverseCell_, -1e9f, 1e9f);
  const int i = int(c);
  return i - int(c < float(i));
}

BroadPhaseGrid::Cells BroadPhaseGrid::CellsOf(const Box& box) const {
  return Cells{Cell(box.lo.x), Cell(box.lo.z), Cell(box.hi.x), Cell(box.hi.z)};
}

void BroadPhaseGrid::List(int id) {
  Entry& e = entries_[size_t(id)];
  e.cells = CellsOf(e.box);
  e.large = e.cells.Count() > kLargestListed;
  if (e.large) {
    large_.push_back(id);
    return;
  }
  for (int x = e.cells.x0; x <= e.cells.x1; ++x)
    for (int z = e.cells.z0; z <= e.cells.z1; ++z) AddTo(x, z, id);
}

void BroadPhaseGrid::Unlist(int id) {
  const Entry& e = entries_[size_t(id)];
  if (e.large) {
    const auto it = std::find(large_.begin(), large_.end(), id);
    *it = large_.back();
    large_.pop_back();
    return;
  }
  for (int x = e.cells.x0; x <= e.cells.x1; ++x)
    for (int z = e.cells.z0; z <= e.cells.z1; ++z) DropFrom(x, z, id);
}

void BroadPhaseGrid::Insert(int id, const Box& box) {
  if (size_t(id) >= entries_.size()) {
    entries_.resize(size_t(id) + 1);
  }
  Entry& e = entries_[size_t(id)];
  if (e.listed) Unlist(id);
  e.box = box;
  e.listed = true;
  List(id);
}

void BroadPhaseGrid::Move(int id, const Box& box) {
  Entry& e = entries_[size_t(id)];
  e.box = box;
  if (CellsOf(box) == e.cells) return;  // most moves stay within the same cells
  Unlist(id);
  List(id);
}

void BroadPhaseGrid::Remove(int id) {
  if (!Contains(id)) return;
  Unlist(id);
  entries_[size_t(id)].listed = false;
}

void BroadPhaseGrid::Query(const Box& box, std::vector<int>& out) const {
  for (int id : large_)
    if (Overlap(entries_[size_t(id)].box, box)) out.push_back(id);
  const Cells c = CellsOf(box);
  if (c.Count() > (long long)std::min(entries_.size(), kBuckets)) {
    // A query wider than the world's listings: reading each once is cheaper than every cell.
    for (size_t id = 0; id < entries_.size(); ++id) {
      const Entry& e = entries_[id];
      if (e.listed && !e.large && Overlap(e.box, box)) out.push_back(int(id));
    }
    return;
  }
  for (int x = c.x0; x <= c.x1; ++x)
    for (int z = c.z0; z <= c.z1; ++z)
      for (int n = heads_[BucketIndex(x, z)]; n >= 0; n = nodes_[size_t(n)].next) {
        const Node& node = nodes_[size_t(n)];
        if (node.x != x || node.z != z) continue;
        // A box in several cells of the query is met in the first of them only.
        const Entry& e = entries_[size_t(node.id)];
        if ((x != c.x0 && x != e.cells.x0) || (z != c.z0 && z != e.cells.z0)) continue;
        if (Overlap(e.box, box)) out.push_back(node.id);
      }
}

}  // namespace mf
