/*
 * Tests transform arithmetic on its own, then its propagation through a parent chain in a running
 * app. Local `Transform` values are the input; the plugin derives each `GlobalTransform` from the
 * entity's own transform and its ancestors'. A counting system in the last stage shows how many
 * global values changed in a frame.
 */
#include "ecs/transform.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "ecs/app.hpp"

namespace {

// Room for rounding in the rotated results, since a float quarter turn is not exact.
constexpr float kEps = 1e-5f;

void expect_near(ecs::Vec3 got, ecs::Vec3 want) {
  EXPECT_NEAR(got.x, want.x, kEps);
  EXPECT_NEAR(got.y, want.y, kEps);
  EXPECT_NEAR(got.z, want.z, kEps);
}

TEST(Transform, PointsAreScaledThenRotatedThenTranslated) {
  ecs::GlobalTransform t{{10, 0, 0}, ecs::Quat::from_rotation_z(std::numbers::pi_v<float> / 2), {2, 2, 1}};
  // (1, 0, 0) is scaled to (2, 0, 0), turned a quarter about z to (0, 2, 0) and moved to (10, 2,
  // 0).
  expect_near(t.transform_point({1, 0, 0}), {10, 2, 0});
  // The child's offset takes the same path: (0, 1, 3) becomes (0, 2, 3), then (-2, 0, 3), then (8,
  // 0, 3).
  expect_near(t.mul_transform(ecs::Transform::from_xyz(0, 1, 3)).translation, {8, 0, 3});
}

struct Moved {
  int n = 0;
};

void count_moved(ecs::Query<ecs::Changed<ecs::GlobalTransform>> q, ecs::ResMut<Moved> m) {
  m.get_mut().n = static_cast<int>(q.count());
}

TEST(Transform, PropagatesDownTheHierarchyAfterTheUpdateStage) {
  ecs::App app;
  app.add_plugin(ecs::TransformPlugin{});
  app.init_resource<Moved>();
  // The last stage comes after propagation, so the count covers the global values written in the
  // same frame.
  app.add_system_to_stage(ecs::Stage::Last, ecs::system(count_moved));
  ecs::World& w = app.world();
  ecs::Entity camera = w.spawn(ecs::Transform::from_xyz(100, 0, 0), ecs::GlobalTransform{});
  ecs::Entity anchor = w.spawn(ecs::Transform::from_xyz(0, 0, -10), ecs::GlobalTransform{});
  ecs::Entity leaf = w.spawn(ecs::Transform::from_xyz(1, 2, 0), ecs::GlobalTransform{});
  w.set_parent(anchor, camera);
  w.set_parent(leaf, anchor);

  app.update();
  // The offsets add up along the chain: x is 100 + 0 + 1, y is 2, z is -10. Sums of small whole
  // numbers are exact in float, so plain equality works here.
  EXPECT_EQ(w.get<ecs::GlobalTransform>(leaf)->translation, (ecs::Vec3{101, 2, -10}));
  EXPECT_EQ(w.resource<Moved>()->get().n, 3);

  app.update();
  EXPECT_EQ(w.resource<Moved>()->get().n, 0) << "unchanged values are not rewritten";

  w.get_mut<ecs::Transform>(camera)->get_mut().translation.x = 50;
  app.update();
  EXPECT_EQ(w.get<ecs::GlobalTransform>(leaf)->translation, (ecs::Vec3{51, 2, -10}));
  // Only the camera's local value was touched, yet all three global values depend on it.
  EXPECT_EQ(w.resource<Moved>()->get().n, 3);

  // Without its parent the leaf keeps its local transform, now relative to the world.
  w.remove_parent(leaf);
  app.update();
  EXPECT_EQ(*w.get<ecs::Transform>(leaf), ecs::Transform::from_xyz(1, 2, 0));
  EXPECT_EQ(w.get<ecs::GlobalTransform>(leaf)->translation, (ecs::Vec3{1, 2, 0}));
}

}  // namespace
