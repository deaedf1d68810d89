#include "platform/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mf {
namespace {

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A capsule no taller than its diameter has both ends at one point; leaving here avoids dividing
  // by zero.
  if (len2 <= 0.0f) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// First entry of a ray (unit direction) into a ball; none if it starts inside or passes by.
std::optional<float> RayBall(Vec3 origin, Vec3 dir, Vec3 centre, float radius) {
  const Vec3 m = origin - centre;
  const float b = glm::dot(m, dir);
  const float c = glm::dot(m, m) - radius * radius;
  if (c < 0.0f) return std::nullopt;
  // The origin is outside by now, so a centre behind it means the ray is moving away.
  if (b > 0.0f) return std::nullopt;
  // Through the ray's nearest approach, not b*b - c, which cancels badly far away.
  const Vec3 perp = m - dir * b;
  // Squared half chord. With the centre 10 ahead on the ray and radius 2, b is -10 and disc is 4,
  // so the entry is at 10 - 2 = 8.
  const float disc = radius * radius - glm::dot(perp, perp);
  if (disc < 0.0f) return std::nullopt;
  return std::max(0.0f, -b - std::sqrt(disc));
}

// Squared distance between segments p1-q1 and p2-q2 (either may be a point).
float SegmentSegmentDistance2(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= 0.0f && e <= 0.0f) {
    s = t = 0;
  } else if (a <= 0.0f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 0.0f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const Vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(d, d);
}

// Squared distance from a point to the box [-h, h] (box's own frame).
float PointBoxDistance2(Vec3 p, Vec3 h) {
  const Vec3 d = p - glm::clamp(p, -h, h);
  return glm::dot(d, d);
}

// True if the segment a-b (box's own frame) passes through the box [-h, h].
bool SegmentCrossesBox(Vec3 a, Vec3 b, Vec3 h) {
  float lo = 0, hi = 1;
  const Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) {
      if (a[i] < -h[i] || a[i] > h[i]) return false;
      continue;
    }
    float t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

}  // namespace

ColliderGeometry ColliderGeometry::Place(const ColliderShape& shape, Vec3 centre, Vec3 position,
                                         Quat rotation, Vec3 scale) {
  ColliderGeometry g;
  // Sizes use the absolute scale so a mirrored pose can't make them negative; the centre offset
  // below keeps the sign and is mirrored.
  const Vec3 s = glm::abs(scale);
  g.type_ = shape.type;
  g.rotation_ = rotation;
  g.centre_ = position + rotation * (centre * scale);
  switch (shape.type) {
    case ShapeType::Sphere:
      g.radius_ = shape.radius * std::max({s.x, s.y, s.z});
      break;
    case ShapeType::Box:
      g.halfExtents_ = shape.halfExtents * s;
      break;
    case ShapeType::Capsule: {
      g.radius_ = shape.radius * std::max(s.x, s.z);
      const float height = shape.height * s.y;
      // Radius 0.5 and height 2 at scale (2, 3, 1) give radius 1, height 6 and a half segment of
      // 2. The clamp leaves a ball when the caps alone fill the height.
      g.halfSegment_ = std::max(0.0f, height * 0.5f - g.radius_);
      break;
    }
  }
  return g;
}

void ColliderGeometry::Segment(Vec3& a, Vec3& b) const {
  const Vec3 axis = rotation_ * Vec3(0, halfSegment_, 0);
  a = centre_ - axis;
  b = centre_ + axis;
}

Vec3 ColliderGeometry::ClosestPoint(Vec3 p) const {
  switch (type_) {
    case ShapeType::Sphere: {
      const Vec3 d = p - centre_;
      const float len = glm::length(d);
      // Also catches a zero length before the division below.
      if (len <= radius_) return p;
      return centre_ + d * (radius_ / len);
    }
    case ShapeType::Box: {
      // The conjugate undoes the rotation only for a unit quaternion.
      const Vec3 local = glm::conjugate(rotation_) * (p - centre_);
      const Vec3 clamped = glm::clamp(local, -halfExtents_, halfExtents_);
      // Nothing was clamped, so the point is inside; returning it directly avoids rounding from
      // turning it there and back.
      if (clamped == local) return p;
      return centre_ + rotation_ * clamped;
    }
    case ShapeType::Capsule: {
      Vec3 a, b;
      Segment(a, b);
      const Vec3 q = ClosestOnSegment(a, b, p);
      const Vec3 d = p - q;
      const float len = glm::length(d);
      if (len <= radius_) return p;
      return q + d * (radius_ / len);
    }
  }
  return p;
}

void ColliderGeometry::Bounds(Vec3& lo, Vec3& hi) const {
  Vec3 reach(radius_);
  Vec3 a = centre_, b = centre_;
  if (type_ == ShapeType::Box) {
    const glm::mat3 r = glm::mat3_cast(rotation_);
    reach = glm::abs(r[0]) * halfExtents_.x + glm::abs(r[1]) * halfExtents_.y + glm::abs(r[2]) * halfExtents_.z;
  } else if (type_ == ShapeType::Capsule) {
    // The turned Y axis, as in Segment, without the general rotation of a vector.
    const Quat& q = rotation_;
    const Vec3 axis =
        Vec3(2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x)) * halfSegment_;
    a = centre_ - axis;
    b = centre_ + axis;
  }
  // A millimetre and a millionth of the distance from the origin: well above float rounding.
  const Vec3 slack = Vec3(1e-3f) + (glm::abs(a) + glm::abs(b) + reach) * 1e-6f;
  lo = glm::min(a, b) - reach - slack;
  hi = glm::max(a, b) + reach + slack;
}

bool ColliderGeometry::OverlapsSphere(Vec3 centre, float radius) const {
  const Vec3 d = ClosestPoint(centre) - centre;
  // Mere touching counts, and a centre inside the shape gives distance zero, so even radius 0
  // overlaps.
  return glm::dot(d, d) <= radius * radius;
}

bool ColliderGeometry::Overlaps(const ColliderGeometry& o) const {
  if (type_ == ShapeType::Sphere) return o.OverlapsSphere(centre_, radius_);
  if (o.type_ == ShapeType::Sphere) return OverlapsSphere(o.centre_, o.radius_);
  if (type_ == ShapeType::Capsule && o.type_ == ShapeType::Capsule) {
    Vec3 a1, b1, a2, b2;
    Segment(a1, b1);
    o.Segment(a2, b2);
    const float r = radius_ + o.radius_;
    return SegmentSegmentDistance2(a1, b1, a2, b2) <= r * r;
  }
  if (type_ == ShapeType::Box && o.type_ == ShapeType::Box) return BoxOverlapsBox(o);
  return type_ == ShapeType::Box ? BoxOverlapsCapsule(o) : o.BoxOverlapsCapsule(*this);
}

// Separating axes: the three face normals of each box and the nine edge-pair crosses. Crosses
// of (nearly) parallel edges are left out: the face normals decide those cases.
bool ColliderGeometry::BoxOverlapsBox(const ColliderGeometry& o) const {
  const Vec3 ha = halfExtents_, hb = o.halfExtents_;
  const Vec3 t = o.centre_ - centre_;
  // Farther apart than the balls around them: most pairs the broadphase offers end here.
  const float reach = glm::length(ha) + glm::length(hb);
  if (glm::dot(t, t) > reach * reach) return false;
  const glm::mat3 ra = glm::mat3_cast(rotation_), rb = glm::mat3_cast(o.rotation_);
  auto separates = [&](Vec3 axis) {
    const float len2 = glm::dot(axis, axis);
    if (len2 < 1e-12f) return false;
    const float pa = ha.x * std::abs(glm::dot(ra[0], axis)) + ha.y * std::abs(glm::dot(ra[1], axis)) +
                     ha.z * std::abs(glm::dot(ra[2], axis));
    const float pb = hb.x * std::abs(glm::dot(rb[0], axis)) + hb.y * std::abs(glm::dot(rb[1], axis)) +
                     hb.z * std::abs(glm::dot(rb[2], axis));
    return std::abs(glm::dot(t, axis)) > pa + pb;
  };
  for (int i = 0; i < 3; ++i)
    if (separates(ra[i]) || separates(rb[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separates(glm::cross(ra[i], rb[j]))) return false;
  return true;
}

// In the box's own frame: the capsule's segment through the box, or within the radius of it.
// The nearest points of a segment and a box are an end of the segment against the box, or the
// segment against one of the box's twelve edges.
bool ColliderGeometry::BoxOverlapsCapsule(const ColliderGeometry& capsule) const {
  Vec3 a, b;
  capsule.Segment(a, b);
  const Quat inv = glm::conjugate(rotation_);
  a = inv * (a - centre_);
  b = inv * (b - centre_);
  const Vec3 h = halfExtents_;
  const float r2 = capsule.radius_ * capsule.radius_;
  if (PointBoxDistance2(a, h) <= r2 || PointBoxDistance2(b, h) <= r2) return true;
  if (SegmentCrossesBox(a, b, h)) return true;
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int k = 0; k < 4; ++k) {
      Vec3 from(0.0f);
      from[u] = (k & 1) ? h[u] : -h[u];
      from[v] = (k & 2) ? h[v] : -h[v];
      Vec3 to = from;
      from[axis] = -h[axis];
      to[axis] = h[axis];
      if (SegmentSegmentDistance2(a, b, from, to) <= r2) return true;
    }
  }
  return false;
}

std::optional<ColliderGeometry::Hit> ColliderGeometry::Raycast(Vec3 origin, Vec3 dir,
                                                               float maxDistance) const {
  // Start the tests just outside a ball around the shape: far origins would otherwise cost
  // the float maths its precision.
  float bound = radius_;
  if (type_ == ShapeType::Box) bound = glm::length(halfExtents_);
  if (type_ == ShapeType::Capsule) bound = radius_ + halfSegment_;
  // The extra unit keeps the new start outside the shape, as a start inside would miss. For a
  // sphere of radius 2 centred 100 ahead, skip is 97, the near hit is at 1 and the total is 98.
  const float skip = std::max(0.0f, glm::dot(centre_ - origin, dir) - bound - 1.0f);
  if (skip > maxDistance) return std::nullopt;
  auto hit = RaycastNear(origin + dir * skip, dir);
  if (!hit) return std::nullopt;
  hit->distance += skip;
  if (hit->distance > maxDistance) return std::nullopt;
  return hit;
}

std::optional<ColliderGeometry::Hit> ColliderGeometry::RaycastNear(Vec3 origin, Vec3 dir) const {
  std::optional<Hit> hit;
  switch (type_) {
    case ShapeType::Sphere: {
      if (auto t = RayBall(origin, dir, centre_, radius_)) {
        const Vec3 n = origin + dir * *t - centre_;
        hit = Hit{*t, glm::length(n) > 0 ? glm::normalize(n) : -dir};
      }
      break;
    }
    case ShapeType::Box: {
      // Slabs in the box's own frame; the last slab entered gives the face.
      const Quat inv = glm::conjugate(rotation_);
      const Vec3 o = inv * (origin - centre_);
      const Vec3 d = inv * dir;
      float tNear = -std::numeric_limits<float>::infinity();
      float tFar = std::numeric_limits<float>::infinity();
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the ray either misses outright or is never limited by
        // them.
        if (std::abs(d[i]) < 1e-12f) {
          if (std::abs(o[i]) > halfExtents_[i]) return std::nullopt;
          continue;
        }
        float t1 = (-halfExtents_[i] - o[i]) / d[i];
        float t2 = (halfExtents_[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
          tNear = t1;
          axis = i;
        }
        tFar = std::min(tFar, t2);
      }
      // A negative entry means the box is behind the origin or already contains it.
      if (axis < 0 || tNear > tFar || tNear < 0.0f) return std::nullopt;
      Vec3 n(0.0f);
      n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
      hit = Hit{tNear, rotation_ * n};
      break;
    }
    case ShapeType::Capsule: {
      Vec3 a, b;
      Segment(a, b);
      const Vec3 toOrigin = origin - ClosestOnSegment(a, b, origin);
      // Tested against the whole capsule, because an origin inside the side but outside both caps
      // would otherwise hit a cap from within.
      if (glm::dot(toOrigin, toOrigin) < radius_ * radius_) return std::nullopt;
      // The capsule is the union of its two caps and its side, so its first entry is the
      // earliest of theirs.
      float best = std::numeric_limits<float>::infinity();
      Vec3 normalCentre = a;
      if (auto t = RayBall(origin, dir, a, radius_)) best = *t;
      if (auto t = RayBall(origin, dir, b, radius_); t && *t < best) {
        best = *t;
        normalCentre = b;
      }
      const Vec3 ba = b - a;
      const Vec3 oa = origin - a;
      const float baba = glm::dot(ba, ba);
      const float bard = glm::dot(ba, dir);
      const float baoa = glm::dot(ba, oa);
      const float qa = baba - bard * bard;
      bool side = false;
      // Nearly parallel to the axis the quadratic degenerates, and the caps alone give the entry.
      if (baba > 0.0f && qa > 1e-9f * baba) {
        const float qb = baba * glm::dot(dir, oa) - baoa * bard;
        const float qc = baba * glm::dot(oa, oa) - baoa * baoa - radius_ * radius_ * baba;
        const float h = qb * qb - qa * qc;
        if (h >= 0.0f) {
          const float t = (-qb - std::sqrt(h)) / qa;
          // Position along the axis scaled by baba: 0 at a, baba at b. Beyond those ends the
          // infinite cylinder isn't part of the capsule.
          const float y = baoa + t * bard;
          if (t >= 0.0f && y > 0.0f && y < baba && t < best) {
            best = t;
            normalCentre = a + ba * (y / baba);
            side = true;
          }
        }
      }
      if (!std::isfinite(best)) return std::nullopt;
      Vec3 n = origin + dir * best - normalCentre;
      if (side) n -= ba * (glm::dot(n, ba) / baba);  // keep the side normal square to the axis
      hit = Hit{best, glm::length(n) > 0 ? glm::normalize(n) : -dir};
      break;
    }
  }
  return hit;
}

}  // namespace mf
