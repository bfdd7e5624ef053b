#pragma once
// Local and world transforms. `GlobalTransform` is recomputed from the `Transform`s down the
// parent links by `propagate_transforms`, which `TransformPlugin` runs in the post-update
// stage (after the update stage, before anything in the last stage reads world positions).

#include <string>

#include "ecs/math.hpp"
#include "ecs/query.hpp"

namespace ecs {

class App;

// Relative to the parent, or to the world for an entity without one.
struct Transform {
  Vec3 translation;
  Quat rotation;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  bool operator==(const Transform&) const = default;

  static Transform from_xyz(float x, float y, float z) { return Transform{{x, y, z}, {}, {1.0f, 1.0f, 1.0f}}; }
  static Transform from_translation(Vec3 t) { return Transform{t, {}, {1.0f, 1.0f, 1.0f}}; }
};

// In world space.
struct GlobalTransform {
  Vec3 translation;
  Quat rotation;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  bool operator==(const GlobalTransform&) const = default;

  static GlobalTransform from(const Transform& t) { return {t.translation, t.rotation, t.scale}; }
  // Scale, then rotation, then translation.
  Vec3 transform_point(Vec3 p) const { return rotation * (scale * p) + translation; }
  // The world transform of a child with local transform `local`.
  GlobalTransform mul_transform(const Transform& local) const {
    return {transform_point(local.translation), rotation * local.rotation, scale * local.scale};
  }
};

std::string debug_text(const Transform& t);
std::string debug_text(const GlobalTransform& t);

// Writes a `GlobalTransform` only where the value differs, so change detection on it means
// the entity really moved.
void propagate_transforms(
    Query<Entity, const Transform&, Mut<GlobalTransform>, Option<const Children&>, Without<Parent>> roots,
    Query<const Transform&, Mut<GlobalTransform>, Option<const Children&>, With<Parent>> children);

struct TransformPlugin {
  void build(App& app);
};

}  // namespace ecs
