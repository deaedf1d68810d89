/*
 * Turns a collider shape and a pose into world-space sizes, then answers closest-point,
 * sphere-overlap and ray queries on them. Place fills the centre, rotation and sizes that the
 * queries read, so a default-constructed geometry acts as a zero-radius sphere at the world
 * origin. OverlapsSphere rests on ClosestPoint, while Raycast shifts the origin close to the
 * shape, lets RaycastNear solve the entry and adds the shift back. A capsule is handled as a
 * segment with a radius around it.
 */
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

bool ColliderGeometry::OverlapsSphere(Vec3 centre, float radius) const {
  const Vec3 d = ClosestPoint(centre) - centre;
  // Mere touching counts, and a centre inside the shape gives distance zero, so even radius 0
  // overlaps.
  return glm::dot(d, d) <= radius * radius;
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
