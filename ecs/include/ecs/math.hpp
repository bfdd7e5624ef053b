/*
 * Plain value types whose operators return new values and leave their operands alone, so they can
 * be copied and chained freely; equality is exact, with no tolerance for rounding.
 */
#pragma once
// The small vector algebra that transforms need: 2- and 3-vectors and rotation quaternions.

#include <string>

namespace ecs {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const Vec2&) const = default;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const Vec3&) const = default;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Component-wise.
  Vec3 operator*(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  Vec2 truncate() const { return {x, y}; }
};

// Order matters, as swapping the arguments negates the result: x (1, 0, 0) crossed with y (0, 1,
// 0) gives z (0, 0, 1).
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A unit quaternion.
struct Quat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  // One rather than zero, so that a default quaternion is the identity rotation; identity() relies
  // on it.
  float w = 1.0f;
  bool operator==(const Quat&) const = default;

  static Quat identity() { return {}; }
  // Rotation by `angle` radians about the z axis.
  static Quat from_rotation_z(float angle);

  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;
};

std::string debug_text(const Vec2& v);
std::string debug_text(const Vec3& v);
std::string debug_text(const Quat& q);

}  // namespace ecs
