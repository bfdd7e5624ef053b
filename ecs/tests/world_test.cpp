/*
 * Tests the world's direct operations on entities, components, resources and the parent links,
 * with no systems or schedule involved. Each test builds its own world, so entity numbers start
 * afresh. Operations that cannot be carried out report it through a false or empty result and
 * leave the world as it was, which is why many checks look at the state after a refused call.
 */
#include "ecs/world.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "texts/texts.hpp"

namespace {

struct A {
  int v = 0;
};
struct B {};

TEST(World, IdsAreNeverReused) {
  ecs::World w;
  ecs::Entity a = w.spawn();
  ecs::Entity b = w.spawn();
  EXPECT_TRUE(w.despawn(b));
  ecs::Entity c = w.spawn();
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_FALSE(w.is_alive(b));
  // Numbers count from 0: `a` is 0, `b` is 1. The despawned 1 is not handed out again, so an old
  // handle to `b` can't come to mean `c`.
  EXPECT_EQ(fmt::format("{:?}", c), "Entity(2)");
}

TEST(World, OperationsOnDeadEntitiesDoNothing) {
  ecs::World w;
  ecs::Entity e = w.spawn(A{1});
  ecs::Entity other = w.spawn(A{2});
  ASSERT_TRUE(w.despawn(e));
  EXPECT_FALSE(w.despawn(e));
  EXPECT_FALSE(w.insert(e, A{3}));
  EXPECT_FALSE(w.has<A>(e));
  EXPECT_FALSE(w.set_parent(e, other));
  // A dead entity is refused in either role, as child above and as parent here.
  EXPECT_FALSE(w.set_parent(other, e));
  EXPECT_EQ(w.get<A>(other)->v, 2);
  // The refused insert did not bring the entity back; only `other` is counted.
  EXPECT_EQ(w.entity_count(), 1u);
}

TEST(World, InsertReplacesAndRemoveTakes) {
  ecs::World w;
  ecs::Entity e = w.spawn(A{1}, B{});
  w.insert(e, A{5});
  EXPECT_EQ(w.get<A>(e)->v, 5);
  // Unlike `remove`, this hands the value back as it takes the component off. The other component
  // stays.
  EXPECT_EQ(w.take<A>(e)->v, 5);
  EXPECT_FALSE(w.has<A>(e));
  EXPECT_TRUE(w.has<B>(e));
  EXPECT_FALSE(w.remove<A>(e));
}

TEST(World, ResourcesInsertRemoveAndReinsert) {
  ecs::World w;
  EXPECT_FALSE(w.resource<A>());
  w.insert_resource(A{1});
  w.init_resource<A>();  // keeps the present value
  EXPECT_EQ(w.resource<A>()->get().v, 1);
  EXPECT_EQ(w.remove_resource<A>()->v, 1);
  EXPECT_FALSE(w.has_resource<A>());
  w.insert_resource(A{2});
  EXPECT_EQ(w.resource<A>()->get().v, 2);
}

TEST(World, ResourceScopeTakesTheResourceOutAndPutsItBack) {
  ecs::World w;
  w.insert_resource(A{1});
  bool ran = w.resource_scope<A>([](ecs::World& inner, ecs::ResMut<A> a) {
    // During the call the resource is out of the world and reachable only through `a`, so the
    // callback can use the world and the resource side by side.
    EXPECT_FALSE(inner.has_resource<A>());
    a.get_mut().v = 7;
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(w.resource<A>()->get().v, 7);
  // Without the resource the callback is not called and the result is false.
  EXPECT_FALSE(w.resource_scope<B>([](ecs::World&, ecs::ResMut<B>) { FAIL(); }));
}

TEST(World, HierarchyLinksStayConsistent) {
  ecs::World w;
  ecs::Entity root = w.spawn();
  ecs::Entity mid = w.spawn();
  ecs::Entity leaf = w.spawn();
  ASSERT_TRUE(w.set_parent(mid, root));
  ASSERT_TRUE(w.set_parent(leaf, mid));
  // `leaf` is already below `root` through `mid`, so this link would close a loop.
  EXPECT_FALSE(w.set_parent(root, leaf)) << "a cycle";
  EXPECT_FALSE(w.set_parent(root, root));
  EXPECT_EQ(w.get<ecs::Children>(root)->entities, std::vector{mid});

  // Moving a child takes it out of its old parent's children.
  ASSERT_TRUE(w.set_parent(leaf, root));
  EXPECT_EQ(w.get<ecs::Children>(root)->entities, (std::vector{mid, leaf}));
  // `leaf` was the only child of `mid`. The component goes away with its last child instead of
  // staying as an empty list.
  EXPECT_FALSE(w.has<ecs::Children>(mid));

  ASSERT_TRUE(w.remove_parent(leaf));
  EXPECT_FALSE(w.has<ecs::Parent>(leaf));
  EXPECT_EQ(w.get<ecs::Children>(root)->entities, std::vector{mid});
  EXPECT_FALSE(w.remove_parent(leaf));
}

TEST(World, DespawnRecursiveTakesDescendantsAndUnlinksFromParent) {
  ecs::World w;
  ecs::Entity top = w.spawn();
  ecs::Entity node = w.spawn();
  ecs::Entity child = w.spawn();
  ecs::Entity grandchild = w.spawn();
  ecs::Entity sibling = w.spawn();
  w.set_parent(node, top);
  w.set_parent(sibling, top);
  w.set_parent(child, node);
  w.set_parent(grandchild, child);

  // Takes `node`, `child` and `grandchild`, and also removes `node` from the list held by `top`,
  // where `sibling` stays.
  ASSERT_TRUE(w.despawn_recursive(node));
  EXPECT_FALSE(w.is_alive(node));
  EXPECT_FALSE(w.is_alive(child));
  EXPECT_FALSE(w.is_alive(grandchild));
  EXPECT_TRUE(w.is_alive(sibling));
  EXPECT_EQ(w.get<ecs::Children>(top)->entities, std::vector{sibling});
}

TEST(World, PlainDespawnLeavesChildrenAsRoots) {
  ecs::World w;
  ecs::Entity parent = w.spawn();
  ecs::Entity child = w.spawn();
  w.set_parent(child, parent);
  ASSERT_TRUE(w.despawn(parent));
  EXPECT_TRUE(w.is_alive(child));
  // The link is cleared as well, so the surviving child does not point at a dead parent.
  EXPECT_FALSE(w.has<ecs::Parent>(child));
}

}  // namespace
