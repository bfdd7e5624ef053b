/*
 * Builds and multiplies rotation quaternions, rotates vectors with them, and renders the types as
 * debug text.
 */
#include "ecs/math.hpp"

#include <cmath>

#include "texts/texts.hpp"

namespace ecs {

Quat Quat::from_rotation_z(float angle) {
  // Quaternions hold half the angle: a turn of pi gives z = sin(pi/2) = 1 and w = 0.
  float half = angle * 0.5f;
  return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

// The right operand's rotation applies first.
Quat Quat::operator*(Quat o) const {
  return {
      w * o.x + x * o.w + y * o.z - z * o.y,
      w * o.y - x * o.z + y * o.w + z * o.x,
      w * o.z + x * o.y - y * o.x + z * o.w,
      w * o.w - x * o.x - y * o.y - z * o.z,
  };
}

// Holds for unit quaternions; another length would distort the result.
Vec3 Quat::operator*(Vec3 v) const {
  // v + 2w(q × v) + 2 q × (q × v)
  Vec3 q{x, y, z};
  Vec3 t = cross(q, v) * 2.0f;
  return v + t * w + cross(q, t);
}

std::string debug_text(const Vec2& v) {
  return texts::DebugStruct("Vec2").field("x", v.x).field("y", v.y).finish();
}

std::string debug_text(const Vec3& v) {
  return texts::DebugStruct("Vec3").field("x", v.x).field("y", v.y).field("z", v.z).finish();
}

std::string debug_text(const Quat& q) {
  return texts::DebugStruct("Quat").field("x", q.x).field("y", q.y).field("z", q.z).field("w", q.w).finish();
}

}  // namespace ecs
