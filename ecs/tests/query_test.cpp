/*
 * Tests which entities a query yields, in what order, and how changes are reported. The lookup and
 * iteration tests query a world directly; the change tests run systems, because what counts as new
 * depends on a system's previous run. The order of the run calls therefore decides the expected
 * values.
 */
#include "ecs/query.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "ecs/system.hpp"

namespace {

struct A {
  int v = 0;
};
struct B {
  int v = 0;
};
struct Marker {};
struct Unused {};

std::vector<ecs::Entity> entities(ecs::Query<ecs::Entity, const A&>& q) {
  std::vector<ecs::Entity> out;
  for (auto [e, a] : q) out.push_back(e);
  return out;
}

TEST(Query, IteratesInSpawnOrderWhateverTheInsertionOrder) {
  ecs::World w;
  ecs::Entity first = w.spawn();
  ecs::Entity second = w.spawn(A{2});
  ecs::Entity third = w.spawn(A{3});
  // The lowest id gets its A last, so iterating in insertion order would yield it at the end.
  w.insert(first, A{1});
  auto q = w.query<ecs::Entity, const A&>();
  EXPECT_EQ(entities(q), (std::vector{first, second, third}));
}

TEST(Query, FiltersAndOptionalComponents) {
  ecs::World w;
  ecs::Entity plain = w.spawn(A{1});
  ecs::Entity marked = w.spawn(A{2}, Marker{});
  ecs::Entity with_b = w.spawn(A{3}, B{30});
  // Has no A, so the queries over A must pass it by; the plain entity count still includes it.
  w.spawn(B{40});

  std::vector<ecs::Entity> got;
  for (auto [e] : w.query<ecs::Entity, ecs::With<Marker>>()) got.push_back(e);
  EXPECT_EQ(got, std::vector{marked});

  got.clear();
  for (auto [e, a] : w.query<ecs::Entity, const A&, ecs::Without<Marker>>()) got.push_back(e);
  EXPECT_EQ(got, (std::vector{plain, with_b}));

  std::vector<int> bs;
  // A missing B shows as the negated A: 1 and 2 give -1 and -2, while the third entity gives 30.
  for (auto [a, b] : w.query<const A&, ecs::Option<const B&>>()) bs.push_back(b ? b->v : -a.v);
  EXPECT_EQ(bs, (std::vector{-1, -2, 30}));

  for (auto [a, b] : w.query<const A&, ecs::Option<ecs::Mut<B>>>()) {
    if (b) b->get_mut().v += a.v;
  }
  EXPECT_EQ(w.get<B>(with_b)->v, 33);

  EXPECT_EQ(w.query<ecs::Entity>().count(), 4u);
  // No entity ever had an Unused, so the world holds no storage for it; the filter must then match
  // nothing.
  EXPECT_TRUE((w.query<const A&, ecs::With<Unused>>().empty()));
}

TEST(Query, GetAndSingle) {
  ecs::World w;
  ecs::Entity a = w.spawn(A{1});
  ecs::Entity b = w.spawn(A{2}, Marker{});
  // The entity is alive and has an A, but get applies the filter too.
  EXPECT_FALSE((w.query<const A&, ecs::With<Marker>>().get(a)));
  EXPECT_EQ(std::get<0>(*w.query<const A&, ecs::With<Marker>>().get(b)).v, 2);
  EXPECT_TRUE((w.query<ecs::Entity, ecs::With<Marker>>().single()));
  EXPECT_FALSE((w.query<ecs::Entity, const A&>().single())) << "two matches";
  w.despawn(b);
  EXPECT_FALSE(w.query<ecs::Entity>().get(b));
  EXPECT_FALSE((w.query<ecs::Entity, ecs::With<Marker>>().single())) << "no match";
}

// Lookups reuse where the previous one ended; any order of ids must still find the right ones.
TEST(Query, GetInAnyOrderOverSparseStorages) {
  ecs::World w;
  std::vector<ecs::Entity> es;
  for (int i = 0; i < 30; ++i) {
    ecs::Entity e = w.spawn();
    if (i % 2 == 0) w.insert(e, A{i});
    if (i % 3 == 0) w.insert(e, B{i});
    es.push_back(e);
  }
  auto q = w.query<const A&, const B&>();
  // Jumps back and forth and repeats 6. An item exists where i divides by both 2 and 3, so 12 is
  // found and 29 or 3 is not.
  for (int i : {29, 0, 12, 11, 6, 7, 24, 18, 3, 2, 1, 28, 6}) {
    auto item = q.get(es[static_cast<std::size_t>(i)]);
    ASSERT_EQ(item.has_value(), i % 6 == 0) << i;
    if (item) {
      EXPECT_EQ(std::get<1>(*item).v, i);
    }
  }
  std::vector<int> all;
  for (auto [a, b] : q) all.push_back(a.v);
  EXPECT_EQ(all, (std::vector{0, 6, 12, 18, 24}));
}

TEST(Query, NestedIterationOfOneQuery) {
  ecs::World w;
  w.spawn(A{1});
  w.spawn(A{2});
  auto q = w.query<const A&>();
  int pairs = 0;
  for (auto [x] : q) {
    // Both loops must keep their own position. The pairs give 11, 12, 21 and 22, 66 in all.
    for (auto [y] : q) pairs += x.v * 10 + y.v;
  }
  EXPECT_EQ(pairs, 11 + 12 + 21 + 22);
}

TEST(Query, IterationSurvivesDespawnsOfVisitedAndUpcomingEntities) {
  ecs::World w;
  std::vector<ecs::Entity> es;
  for (int i = 0; i < 6; ++i) es.push_back(w.spawn(A{i}));
  std::vector<int> seen;
  for (auto [e, a] : w.query<ecs::Entity, const A&>()) {
    // The value is copied first because the despawn removes the component that `a` refers to.
    int v = a.v;
    seen.push_back(v);
    w.despawn(e);
    // Entity 2 dies before the loop gets to it, so 2 is missing from the result.
    if (v == 1) w.despawn(es[2]);
  }
  EXPECT_EQ(seen, (std::vector{0, 1, 3, 4, 5}));
}

// Change detection is per system: each sees what changed since its own previous run.
TEST(Query, AddedAndChangedArePerSystem) {
  ecs::World w;
  ecs::Entity e = w.spawn(A{1});
  std::vector<int> log;
  auto counter = [&](int id) {
    return ecs::make_system([&log, id](ecs::Query<const A&, ecs::Changed<A>> changed,
                                       ecs::Query<const A&, ecs::Added<A>> added) {
      // Packs the counts into digits: 211 means system 2 saw one changed and one added.
      log.push_back(id * 100 + static_cast<int>(changed.count()) * 10 + static_cast<int>(added.count()));
    });
  };
  auto first = counter(1);
  auto second = counter(2);
  auto writer = ecs::make_system([](ecs::Query<ecs::Mut<A>> q) {
    // get_mut marks the component as changed, unlike reading through the same kind of Mut in
    // toucher.
    for (auto [a] : q) a.get_mut().v += 1;
  });
  auto toucher = ecs::make_system([](ecs::Query<ecs::Mut<A>> q) {
    for (auto [a] : q) (void)a->v;  // write access, only read
  });

  first->run(w);   // sees the spawn as added and changed
  first->run(w);   // nothing new
  toucher->run(w);
  first->run(w);   // taking write access alone marks nothing
  writer->run(w);
  first->run(w);   // changed, not added
  second->run(w);  // first run: everything is new to it
  w.remove<A>(e);
  w.insert(e, A{9});
  first->run(w);  // re-inserted: added again
  EXPECT_EQ(log, (std::vector{111, 100, 100, 110, 211, 111}));
}

TEST(Query, ResourcesReportAddedAndChangedSeparately) {
  ecs::World w;
  std::vector<std::pair<bool, bool>> seen;
  auto reader = ecs::make_system([&](ecs::Res<A> a) { seen.emplace_back(a.is_added(), a.is_changed()); });
  auto writer = ecs::make_system([](ecs::ResMut<A> a) { a.get_mut().v = 2; });
  auto holder = ecs::make_system([](ecs::ResMut<A> a) { (void)a->v; });
  EXPECT_FALSE(reader->run(w)) << "skipped while the resource is missing";
  w.insert_resource(A{1});
  reader->run(w);
  reader->run(w);
  holder->run(w);
  reader->run(w);
  writer->run(w);
  reader->run(w);
  // The insert is both added and changed; the repeated run and the read-only holder report
  // nothing; the writer's change is not an addition.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}, {false, false}, {false, true}}));
}

}  // namespace
