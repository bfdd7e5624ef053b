#include "ecs/system.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ecs/app.hpp"

namespace tools::export_ {
void export_(ecs::World&) {}
void pan() {}
void zoom() {}
}  // namespace tools::export_

namespace {

struct Key {
  int code = 0;
};
struct Missing {};
struct Spawned {};
struct Seen {
  std::vector<int> codes;
};

// Event readers in systems: a reader running every frame sees each event once, also when the
// events are sent by a system after it in the previous frame.
TEST(System, EventReadersAndWriters) {
  ecs::App app;
  app.add_event<Key>().init_resource<Seen>();
  // Added before the writer, so in a frame it runs first and meets the writer's events one frame
  // later.
  app.add_system(ecs::system([](ecs::EventReader<Key> keys, ecs::ResMut<Seen> seen) {
    for (const Key& k : keys.read()) seen.get_mut().codes.push_back(k.code);
  }));
  // The local value belongs to this system and lasts between runs. It starts at 0, so the first
  // run sends 10 and 11.
  app.add_system(ecs::system([](ecs::Local<int> frame, ecs::EventWriter<Key> keys) {
    ++*frame;
    keys.send({*frame * 10});
    keys.send({*frame * 10 + 1});
  }));
  app.world().resource_mut<ecs::Events<Key>>()->get_mut().send({1});
  app.update();
  app.update();
  app.update();
  // Frame 1 reads the 1 sent beforehand, frame 2 reads 10 and 11, frame 3 reads 20 and 21. The 30
  // and 31 sent in frame 3 are still unread.
  EXPECT_EQ(app.world().resource<Seen>()->get().codes, (std::vector{1, 10, 11, 20, 21}));
}

// A reader gated on a state value reads only what was sent after the value was entered: not
// the events of the frame in which it was entered, also when the value is left and entered
// again.
TEST(System, GatedReadersStartAfterTheirValueWasEntered) {
  enum class Mode { Off, On };
  struct SeenBySet {
    std::vector<int> codes;
  };
  ecs::App app;
  app.add_event<Key>().init_resource<Seen>().init_resource<SeenBySet>();
  app.add_state(Mode::Off);
  app.add_system(ecs::system([](ecs::EventReader<Key> keys, ecs::ResMut<Seen> seen) {
                   for (const Key& k : keys.read()) seen.get_mut().codes.push_back(k.code);
                 }).on_update(Mode::On));
  app.add_system_set(ecs::SystemSet().on_update(Mode::On).with_system(
      [](ecs::EventReader<Key> keys, ecs::ResMut<SeenBySet> seen) {
        for (const Key& k : keys.read()) seen.get_mut().codes.push_back(k.code);
      }));
  auto frame = [&](int code, std::optional<Mode> to = std::nullopt) {
    app.world().resource_mut<ecs::Events<Key>>()->get_mut().send({code});
    if (to) {
      ASSERT_TRUE(ecs::state<Mode>(app.world())->replace(*to));
    }
    app.update();
  };
  frame(1);
  frame(2, Mode::On);
  frame(3);
  frame(4, Mode::Off);  // still On in the frame's first pass
  frame(5, Mode::On);
  frame(6);
  EXPECT_EQ(app.world().resource<Seen>()->get().codes, (std::vector{3, 4, 6}));
  EXPECT_EQ(app.world().resource<SeenBySet>()->get().codes, (std::vector{3, 4, 6}));
}

TEST(System, MissingResourcesSkipOrArriveEmpty) {
  ecs::World w;
  int required_runs = 0;
  std::vector<bool> present;
  auto required = ecs::make_system([&](ecs::Res<Missing>) { ++required_runs; });
  auto events = ecs::make_system([&](ecs::EventReader<Key>) { ++required_runs; });
  auto states = ecs::make_system([&](ecs::State<int>) { ++required_runs; });
  // Optional parameters let the system run without the resource; a plain one makes `run` return
  // false with the body not called.
  auto optional = ecs::make_system([&](std::optional<ecs::Res<Missing>> r, std::optional<ecs::ResMut<Missing>> m) {
    present.push_back(r.has_value() && m.has_value());
  });
  EXPECT_FALSE(required->run(w));
  EXPECT_FALSE(events->run(w));
  EXPECT_FALSE(states->run(w));
  EXPECT_TRUE(optional->run(w));
  w.insert_resource(Missing{});
  EXPECT_TRUE(required->run(w));
  optional->run(w);
  // The one run is that of `required` after the insert; the three skipped calls added nothing.
  EXPECT_EQ(required_runs, 1);
  EXPECT_EQ(present, (std::vector{false, true}));
}

// An exclusive system sees, through its own queries, what was added since its previous run,
// including what it spawned itself in this run.
TEST(System, ExclusiveSystemsSeeAdditionsSinceTheirPreviousRun) {
  ecs::World w;
  std::vector<std::size_t> counts;
  auto exclusive = ecs::make_exclusive_system([&](ecs::World& world) {
    world.spawn(Spawned{});
    counts.push_back(world.query<ecs::Added<Spawned>>().count());
  });
  auto spawner = ecs::make_system([](ecs::Commands c) { c.spawn(Spawned{}); });
  exclusive->run(w);
  exclusive->run(w);
  spawner->run(w);
  spawner->run(w);
  // Commands are only queued by the spawner, so without this the third exclusive run would not
  // find its two entities.
  w.apply_commands();
  exclusive->run(w);
  // The first two runs each see just their own spawn. The third sees the two from the spawner plus
  // its own.
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 3}));
}

TEST(System, SetsPassTheirLabelsAndGatesToMembers) {
  enum class Mode { Off, On };
  enum class Phase { Early, Late };
  ecs::App app;
  std::vector<std::string> log;
  app.add_state(Mode::Off);
  // The set's update gate goes to the first member, which has none. The second keeps its own enter
  // gate, so it runs a pass earlier although it was added later.
  app.add_system_set(ecs::SystemSet()
                         .label(Phase::Late)
                         .after(Phase::Early)
                         .on_update(Mode::Off)
                         .with_system([&] { log.push_back("update Off"); })
                         .with_system(ecs::system([&] { log.push_back("enter Off"); }).on_enter(Mode::Off)));
  // Added last, so its place at the front of the log comes from the labels and not from the order
  // of adding.
  app.add_system(ecs::system([&] { log.push_back("early"); }).label(Phase::Early));
  app.update();
  EXPECT_EQ(log, (std::vector<std::string>{"early", "enter Off", "update Off"}));
}

TEST(System, StatesReachableFromTheWorld) {
  enum class Mode { Off, On };
  ecs::App app;
  app.add_state(Mode::Off);
  // No machine was added for `int`, so the lookup comes back empty.
  EXPECT_FALSE(ecs::state<int>(app.world()));
  // Requested before the first frame; the single update below is enough to carry it out.
  ASSERT_TRUE(ecs::state<Mode>(app.world())->replace(Mode::On));
  app.update();
  EXPECT_EQ(ecs::state<Mode>(app.world())->current(), Mode::On);
}

// A system registered through the macros is named after its function as written, keyword
// underscores dropped; a chained one keeps its own name.
TEST(System, NamesFollowTheFunctionsTheyRun) {
  const struct {
    const char* written;
    const char* name;
  } cases[] = {
      {"pan", "pan"},
      {"camera::mouse_pan", "camera::mouse_pan"},
      {"export_::export_", "export::export"},
      {"export_outputs::export_", "export_outputs::export"},
      {"undo::undo_redo_tool::setup", "undo::undo_redo_tool::setup"},
      {"a__::_", "a_::_"},
  };
  for (const auto& c : cases) EXPECT_EQ(ecs::system_name(c.written), c.name) << c.written;

  const ecs::SystemConfig config = ECS_SYSTEM(tools::export_::pan).chain(ECS_SYSTEM(tools::export_::zoom));
  ASSERT_EQ(config.runners().size(), 2u);
  EXPECT_EQ(config.runners()[0]->name(), "tools::export::pan");
  EXPECT_EQ(config.runners()[1]->name(), "tools::export::zoom");
  EXPECT_EQ(ECS_EXCLUSIVE_SYSTEM(tools::export_::export_)->name(), "tools::export::export");
}

}  // namespace
