/*
 * Tests how an app builds plugins, orders systems, applies commands and stops. Apart from the exit
 * test, which counts frames, the tests append to a shared Log resource and compare its entries
 * with the expected order. The Log has to be inserted before plugins or systems write to it.
 */
#include "ecs/app.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

enum class Phase { Input, Setup, Update, Apply };
// Shows that an ambiguity set can be named by an empty type, while the phases are enum values.
struct AnySet {};

struct Marker {};

struct LogPlugin : ecs::Plugin {
  explicit LogPlugin(std::string n) : name(std::move(n)) {}
  // The resource is dereferenced directly, so the Log must be in the app before the plugin is
  // added.
  void build(ecs::App& app) override { app.world().resource_mut<Log>()->get_mut().push_back("build " + name); }
  std::string name;
};

auto logger(std::string text) {
  return [text](ecs::ResMut<Log> log) { log.get_mut().push_back(text); };
}

// Leaves an empty log behind, so each call returns just the entries since the previous one.
Log frame_log(ecs::App& app) { return std::exchange(app.world().resource_mut<Log>()->get_mut(), {}); }

TEST(App, PluginsBuildInOrder) {
  ecs::App app;
  app.insert_resource(Log{});
  app.add_plugin(LogPlugin("a")).add_plugin([](ecs::App& a) { a.world().resource_mut<Log>()->get_mut().push_back("build fn"); });
  app.add_plugin(LogPlugin("b"));
  EXPECT_EQ(frame_log(app), (Log{"build a", "build fn", "build b"}));
}

TEST(App, StagesRunInOrderAndStartupOnce) {
  ecs::App app;
  app.insert_resource(Log{});
  // Stages are filled from last to first, so the expected order can come only from the schedule.
  app.add_system_to_stage(ecs::Stage::Last, ecs::system(logger("last")));
  app.add_system_to_stage(ecs::Stage::PostUpdate, ecs::system(logger("post")));
  app.add_system(ecs::system(logger("update")));
  app.add_system_to_stage(ecs::Stage::PreUpdate, ecs::system(logger("pre")));
  app.add_system_to_stage(ecs::Stage::First, ecs::system(logger("first")));
  app.add_startup_system(ecs::system(logger("startup")));
  app.update();
  EXPECT_EQ(frame_log(app), (Log{"startup", "first", "pre", "update", "post", "last"}));
  app.update();
  EXPECT_EQ(frame_log(app), (Log{"first", "pre", "update", "post", "last"}));
}

TEST(App, LabelsOrderSystemsWhateverTheOrderTheyWereAdded) {
  ecs::App app;
  app.insert_resource(Log{});
  // Phases are added in reverse. Placing "input" frees "setup", which was added before "free" and
  // so goes first; the same holds down the chain.
  app.add_system(ecs::system(logger("after apply")).after(Phase::Apply).in_ambiguity_set(AnySet{}));
  app.add_system(ecs::system(logger("apply")).label(Phase::Apply).after(Phase::Update));
  app.add_system(ecs::system(logger("update")).label(Phase::Update).after(Phase::Setup));
  app.add_system(ecs::system(logger("setup")).label(Phase::Setup).after(Phase::Input));
  app.add_system(ecs::system(logger("input")).label(Phase::Input));
  app.add_system(ecs::system(logger("free")).in_ambiguity_set(AnySet{}));
  app.update();
  // The ambiguity set adds no ordering. Unordered units go by the order they were added among
  // those free to run, so "free" (added last) waits for the whole chain of phases.
  EXPECT_EQ(frame_log(app), (Log{"input", "setup", "update", "apply", "after apply", "free"}));
}

TEST(App, OrderingCycleStillRunsEverySystem) {
  ecs::App app;
  app.insert_resource(Log{});
  // Each system waits for the other, so neither is ever free and both fall back to the order
  // added.
  app.add_system(ecs::system(logger("a")).label(Phase::Input).after(Phase::Setup));
  app.add_system(ecs::system(logger("b")).label(Phase::Setup).after(Phase::Input));
  app.update();
  EXPECT_EQ(frame_log(app), (Log{"a", "b"}));
}

// The second system of a chain runs right after the first and does not see its commands;
// commands are applied at the end of the pass, before the exclusive system.
TEST(App, ChainsAndCommandApplication) {
  ecs::App app;
  app.insert_resource(Log{});
  auto count = [](std::string who) {
    return [who](ecs::Query<ecs::Entity, ecs::With<Marker>> q, ecs::ResMut<Log> log) {
      log.get_mut().push_back(who + " " + std::to_string(q.count()));
    };
  };
  app.add_system(ecs::system([](ecs::Commands c) { c.spawn(Marker{}); }).chain(count("second")));
  // No system here carries Phase::Input, so this label holds nothing back.
  app.add_system(ecs::system(count("other")).after(Phase::Input));
  // Counts 1 where the systems counted 0, because the spawn is applied between them.
  app.add_exclusive_system(ecs::Stage::Update, [](ecs::World& w) {
    w.resource_mut<Log>()->get_mut().push_back("exclusive " + std::to_string(w.query<ecs::With<Marker>>().count()));
  });
  app.add_system_to_stage(ecs::Stage::PostUpdate, ecs::system(count("post")));
  app.update();
  EXPECT_EQ(frame_log(app), (Log{"second 0", "other 0", "exclusive 1", "post 1"}));
}

TEST(App, StartupCommandsApplyAtTheEndOfTheStartupStage) {
  ecs::App app;
  app.insert_resource(Log{});
  app.add_startup_system(ecs::system([](ecs::Commands c) { c.insert_resource(Marker{}); }));
  // The optional parameter lets this system run without the resource; a plain Res would have it
  // skipped.
  app.add_startup_system(ecs::system([](std::optional<ecs::Res<Marker>> m, ecs::ResMut<Log> log) {
    log.get_mut().push_back(m ? "seen" : "not yet");
  }));
  // Logs only if the Marker has arrived, so the entry proves the startup commands were applied
  // before this stage.
  app.add_system_to_stage(ecs::Stage::First, ecs::system([](ecs::Res<Marker>, ecs::ResMut<Log> log) {
    log.get_mut().push_back("first frame");
  }));
  app.update();
  EXPECT_EQ(frame_log(app), (Log{"not yet", "first frame"}));
}

TEST(App, LocalStateIsPerSystem) {
  ecs::App app;
  app.insert_resource(Log{});
  auto counting = [](std::string who) {
    return [who](ecs::Local<int> n, ecs::ResMut<Log> log) { log.get_mut().push_back(who + std::to_string(++*n)); };
  };
  // Both systems come from one lambda, yet each counts from 1 in its own Local.
  app.add_system(ecs::system(counting("a")));
  app.add_system(ecs::system(counting("b")));
  app.update();
  app.update();
  EXPECT_EQ(frame_log(app), (Log{"a1", "b1", "a2", "b2"}));
}

TEST(App, RunLoopsUntilExit) {
  ecs::App app;
  app.add_system(ecs::system([](ecs::Local<int> frames, ecs::EventWriter<ecs::AppExit> exit) {
    if (++*frames == 3) exit.send({});
  }));
  int frames = 0;
  // Runs in the last stage, so the frame that sends the exit event is still counted: 3, not 2.
  app.add_system_to_stage(ecs::Stage::Last, ecs::system([&frames] { ++frames; }));
  app.run();
  EXPECT_EQ(frames, 3);
}

}  // namespace
