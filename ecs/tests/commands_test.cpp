/*
 * Tests that commands wait in the world's queue until apply_commands and then run in the order
 * queued. A Commands object works on a world directly here, without a schedule, so each test
 * applies the queue itself.
 */
#include "ecs/commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/query.hpp"

namespace {

struct Name {
  std::string text;
};
struct Counter {
  int v = 0;
};

TEST(Commands, NothingHappensUntilApplied) {
  ecs::World w;
  ecs::Commands c(w);
  // The id is known at once, but the entity comes alive when the queue is applied.
  ecs::Entity e = c.spawn(Name{"a"}).id();
  c.insert_resource(Counter{3});
  EXPECT_FALSE(w.is_alive(e));
  EXPECT_FALSE(w.has_resource<Counter>());
  w.apply_commands();
  EXPECT_EQ(w.get<Name>(e)->text, "a");
  EXPECT_EQ(w.resource<Counter>()->get().v, 3);
}

TEST(Commands, AppliedInQueueOrder) {
  ecs::World w;
  ecs::Commands c(w);
  ecs::Entity e = c.spawn().id();
  c.entity(e).insert(Name{"first"}).insert(Name{"second"}).insert(Counter{1}).remove<Counter>();
  c.insert_resource(Counter{1});
  c.remove_resource<Counter>();
  // The removal has to run before this insert, or no resource would be left.
  c.insert_resource(Counter{2});
  w.apply_commands();
  EXPECT_EQ(w.get<Name>(e)->text, "second");
  EXPECT_FALSE(w.has<Counter>(e));
  EXPECT_EQ(w.resource<Counter>()->get().v, 2);
}

TEST(Commands, OperationsOnDespawnedEntitiesAreSkipped) {
  ecs::World w;
  ecs::Entity parent = w.spawn();
  ecs::Entity e = w.spawn(Name{"x"});
  ecs::Commands c(w);
  c.entity(e).despawn();
  // By the time these run, the despawn queued above has already happened, so none of them may take
  // effect.
  c.entity(e).insert(Counter{1}).remove<Name>().set_parent(parent).remove_parent().despawn_recursive();
  // Here the dead entity is the intended parent, and set_parent refuses it as well.
  c.entity(parent).set_parent(e);
  ecs::Entity later = c.spawn(Name{"after"}).id();
  w.apply_commands();
  EXPECT_FALSE(w.is_alive(e));
  EXPECT_FALSE(w.has<ecs::Children>(parent));
  EXPECT_FALSE(w.has<ecs::Parent>(parent));
  EXPECT_EQ(w.get<Name>(later)->text, "after") << "the rest of the queue still runs";
}

TEST(Commands, ChildrenAreAttachedInSpawnOrder) {
  ecs::World w;
  ecs::Commands c(w);
  std::vector<ecs::Entity> kids;
  ecs::Entity root = c.spawn(Name{"root"})
                         .with_children([&](ecs::ChildBuilder& b) {
                           kids.push_back(b.spawn(Name{"a"}).id());
                           kids.push_back(b.spawn(Name{"b"}).id());
                         })
                         .id();
  w.apply_commands();
  EXPECT_EQ(w.get<ecs::Children>(root)->entities, kids);
  EXPECT_EQ(w.get<ecs::Parent>(kids[1])->entity, root);

  c.entity(root).despawn_recursive();
  w.apply_commands();
  EXPECT_EQ(w.entity_count(), 0u);
}

TEST(Commands, CustomCommandsRunWithTheWorld) {
  ecs::World w;
  ecs::Commands c(w);
  c.insert_resource(Counter{1});
  // Gives 10 only after the insert queued before it; the command dereferences the resource, which
  // must exist by then.
  c.add([](ecs::World& world) { world.resource_mut<Counter>()->get_mut().v *= 10; });
  w.apply_commands();
  EXPECT_EQ(w.resource<Counter>()->get().v, 10);
}

}  // namespace
