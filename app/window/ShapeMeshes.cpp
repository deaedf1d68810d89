#include "app/window/ShapeMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace mf::gfx {

namespace {

constexpr float kPi = 3.14159265358979f;

// Segments around Y and rings pole to pole (even, so a capsule splits at the equator), by
// level of detail; segments come in fours so every level reaches its full width in x and z.
// Low-poly on purpose: the finest level is for units filling the screen.
struct Detail {
  int segments, rings;
};
constexpr Detail kDetails[ShapeMeshes::kLevels] = {{16, 10}, {12, 6}, {8, 4}};

// Corners go around the edge in order; the quad is split along the a–c diagonal.
void AddQuad(ShapeMesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// The outline normal stays zero until FillOutlineNormals has seen the whole shape.
uint32_t AddVertex(ShapeMesh& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p, glm::normalize(n), Vec3(0)});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

void BuildBox(ShapeMesh& m) {
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[a] * sign;
      const Vec3 u = axes[(a + 1) % 3] * 0.5f;
      // The sign on v keeps u × v equal to n on both sides, so opposite faces both wind
      // counter-clockwise seen from outside. For +X, u is Y and v is Z, and Y × Z = X.
      const Vec3 v = axes[(a + 2) % 3] * 0.5f * sign;
      const Vec3 c = n * 0.5f;
      const uint32_t i0 = AddVertex(m, c - u - v, n);
      const uint32_t i1 = AddVertex(m, c + u - v, n);
      const uint32_t i2 = AddVertex(m, c + u + v, n);
      const uint32_t i3 = AddVertex(m, c - u + v, n);
      AddQuad(m, i0, i1, i2, i3);
    }
  }
}

// A sphere of radius 0.5 whose two halves are pushed apart by `halfGap` along Y: a sphere for
// 0, a capsule for 0.5 (the equator rings are doubled and joined by the straight side).
void BuildRoundBody(ShapeMesh& m, float halfGap, Detail d) {
  const int segments = d.segments, rings = d.rings;
  std::vector<uint32_t> rowStart;
  for (int ring = 0; ring <= rings; ++ring) {
    const int copies = (halfGap > 0 && ring == rings / 2) ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
      const float lat = -kPi / 2 + kPi * float(ring) / rings;
      const bool upper = ring > rings / 2 || (ring == rings / 2 && copy == 1);
      const float offset = upper ? halfGap : -halfGap;
      rowStart.push_back(static_cast<uint32_t>(m.vertices.size()));
      for (int s = 0; s <= segments; ++s) {
        const float lon = 2 * kPi * float(s) / segments;
        const Vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
        AddVertex(m, n * 0.5f + Vec3(0, offset, 0), n);
      }
    }
  }
  const size_t lastRow = rowStart.size() - 2;
  for (size_t r = 0; r <= lastRow; ++r)
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      const uint32_t a = rowStart[r] + s, b = rowStart[r + 1] + s, c = b + 1, d = a + 1;
      // At the poles one corner pair coincides; keep only the triangle with area.
      if (r != lastRow) m.indices.insert(m.indices.end(), {a, b, c});
      if (r != 0) m.indices.insert(m.indices.end(), {a, c, d});
    }
}

void BuildCylinder(ShapeMesh& m, Detail d) {
  const int segments = d.segments;
  const uint32_t side = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float lon = 2 * kPi * float(s) / segments;
    const Vec3 n(std::cos(lon), 0, std::sin(lon));
    AddVertex(m, n * 0.5f + Vec3(0, -1, 0), n);
    AddVertex(m, n * 0.5f + Vec3(0, 1, 0), n);
  }
  for (uint32_t s = 0; s < uint32_t(segments); ++s)
    AddQuad(m, side + 2 * s, side + 2 * s + 1, side + 2 * s + 3, side + 2 * s + 2);
  for (float y : {1.0f, -1.0f}) {
    const Vec3 n(0, y, 0);
    const uint32_t centre = AddVertex(m, Vec3(0, y, 0), n);
    for (int s = 0; s <= segments; ++s) {
      const float lon = 2 * kPi * float(s) / segments;
      AddVertex(m, Vec3(std::cos(lon) * 0.5f, y, std::sin(lon) * 0.5f), n);
    }
    // Counter-clockwise seen from outside: the top cap runs the other way round.
    for (uint32_t s = 0; s < uint32_t(segments); ++s)
      if (y > 0) m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
      else m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
  }
}

void BuildPlane(ShapeMesh& m) {
  const Vec3 n(0, 1, 0);
  const uint32_t a = AddVertex(m, Vec3(-5, 0, -5), n);
  const uint32_t b = AddVertex(m, Vec3(5, 0, -5), n);
  const uint32_t c = AddVertex(m, Vec3(5, 0, 5), n);
  const uint32_t d = AddVertex(m, Vec3(-5, 0, 5), n);
  AddQuad(m, a, d, c, b);
}

// At a box corner three normals sum to (±1, ±1, ±1), which moves each of the three faces out by
// one unit. Rounding lets the seam columns of round shapes meet despite float error.
void FillOutlineNormals(ShapeMesh& m) {
  // Group by position (rounded to 1e-4) and sum each distinct normal once.
  using Key = std::tuple<long, long, long>;
  auto keyOf = [](Vec3 p) {
    return Key(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  std::map<Key, std::vector<Vec3>> normals;
  for (const ShapeVertex& v : m.vertices) {
    auto& list = normals[keyOf(v.position)];
    bool seen = false;
    // 0.999 is about 2.6 degrees, well below the 15 degrees between neighbouring columns of the
    // cylinder's side, so only repeats are dropped.
    for (const Vec3& n : list) seen = seen || glm::dot(n, v.normal) > 0.999f;
    if (!seen) list.push_back(v.normal);
  }
  for (ShapeVertex& v : m.vertices) {
    Vec3 sum(0);
    for (const Vec3& n : normals[keyOf(v.position)]) sum += n;
    v.outlineNormal = sum;
  }
}

}  // namespace

ShapeMesh ShapeMeshes::Build(MeshShape shape, int level) {
  ShapeMesh m;
  const Detail d = kDetails[std::clamp(level, 0, kLevels - 1)];
  switch (shape) {
    case MeshShape::Box: BuildBox(m); break;
    case MeshShape::Sphere: BuildRoundBody(m, 0.0f, d); break;
    case MeshShape::Capsule: BuildRoundBody(m, 0.5f, d); break;
    case MeshShape::Cylinder: BuildCylinder(m, d); break;
    case MeshShape::Plane: BuildPlane(m); break;
  }
  FillOutlineNormals(m);
  if (shape == MeshShape::Plane)  // a flat quad grows sideways, not up
    for (ShapeVertex& v : m.vertices) v.outlineNormal = glm::normalize(Vec3(v.position.x, 0, v.position.z)) * 1.4142f;
  return m;
}

int ShapeMeshes::LevelFor(float pixels) {
  if (pixels >= 60) return 0;
  if (pixels >= 16) return 1;
  return 2;
}

float ShapeMeshes::FootprintRadius(MeshShape shape) { return shape == MeshShape::Plane ? 5.0f : 0.5f; }

}  // namespace mf::gfx
