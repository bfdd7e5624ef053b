/*
 * Runs whole apps frame by frame and compares the order in which systems ran with an expected
 * trace. Systems built by `mark` and `request` append their text to one shared `Log` resource, so
 * its order is the order of execution. `prepare` supplies the resources and the `Tool` state those
 * systems need, so it goes before the first update. The traces show the update stage repeating in
 * passes: a state request made in one pass leaves the current value alone until that pass ends,
 * and later passes then run the exit, enter and update systems.
 */
#include "ecs/schedule.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ecs/app.hpp"

namespace {

// A tool state with a payload: equality includes the flag.
struct Tool {
  enum Kind { None, Add, Export, Outputs, Ping, Pong } kind = None;
  bool ask = false;
  bool operator==(const Tool&) const = default;
};
enum class View { Off, On };
enum class Phase { Input, Setup, Update, Apply };

using Log = std::vector<std::string>;
// Counts updates from 1: it is raised in the first stage, so systems in later stages of the first
// update already read 1.
struct Frame {
  int n = 0;
};
struct Queue {
  int items = 0;
};

ecs::SystemConfig mark(std::string text) {
  return ecs::system([text](ecs::ResMut<Log> log) { log.get_mut().push_back(text); });
}

// Logs, and on `frame` (every frame when 0) requests `to`.
template <class S>
ecs::SystemConfig request(std::string text, int frame, S to, bool replace = false) {
  return ecs::system([=](ecs::ResMut<Log> log, ecs::Res<Frame> f, ecs::State<S> state) {
    // Logged before the frame check, so the trace shows the system in frames where it requests
    // nothing. With `frame` 2, "hotkeys" appears in every frame but changes the state in the
    // second alone.
    log.get_mut().push_back(text);
    if (frame != 0 && f->n != frame) return;
    if (replace) {
      state.replace(to);
    } else {
      state.set(to);
    }
  });
}

void prepare(ecs::App& app) {
  app.insert_resource(Log{}).insert_resource(Frame{}).insert_resource(Queue{});
  app.add_state(Tool{});
  app.add_system_to_stage(ecs::Stage::First, ecs::system([](ecs::ResMut<Frame> f) { ++f.get_mut().n; }));
  // Stands for the command applier: exclusive, at the end of the update stage.
  app.add_exclusive_system(ecs::Stage::Update, [](ecs::World& w) {
    auto q = w.resource_mut<Queue>();
    // The exchange empties the queue while reading it, so an item is reported by one "apply" entry
    // and the next one starts from 0 again.
    w.resource_mut<Log>()->get_mut().push_back("apply " + std::to_string(std::exchange(q->get_mut().items, 0)));
  });
}

const Tool none{};
const Tool add{Tool::Add};
const Tool exporting{Tool::Export};
// These two differ in the flag alone. They compare unequal, so gates tell them apart and moving
// from one to the other is a full exit and enter.
const Tool outputs_known{Tool::Outputs, false};
const Tool outputs_ask{Tool::Outputs, true};

struct ScheduleCase {
  const char* name;
  std::function<void(ecs::App&)> build;
  // One expected log per update; the number of entries also decides how many frames the case runs.
  std::vector<Log> frames;
};

TEST(Schedule, StatePassesWithinAFrame) {
  const ScheduleCase cases[] = {
      {"initial value entered in the first pass, updated in the second",
       [](ecs::App& app) {
         app.add_system(mark("ungated"));
         // In frame 1 the value is still being entered during the first pass, so this waits for
         // the second and lands after "apply 0". In frame 2 nothing is entered and it runs in the
         // first pass, before the apply.
         app.add_system(mark("update None").on_update(none));
         app.add_system(mark("enter None").on_enter(none));
         app.add_system(mark("exit None").on_exit(none));
       },
       {{"ungated", "enter None", "apply 0", "update None"}, {"ungated", "update None", "apply 0"}}},

      {"a request in the input phase: exit, enter and update in the same frame",
       [](ecs::App& app) {
         app.add_system(request("hotkeys", 2, add).label(Phase::Input));
         // In frame 2 this still runs after the request, because None stays current until the pass
         // ends. The `after` fixes its place behind "hotkeys" in the log.
         app.add_system(mark("update None").on_update(none).label(Phase::Setup).after(Phase::Input));
         app.add_system(mark("exit None").on_exit(none).label(Phase::Setup).after(Phase::Input));
         app.add_system(mark("enter Add").on_enter(add).label(Phase::Setup).after(Phase::Input));
         app.add_system(mark("update Add").on_update(add).label(Phase::Setup).after(Phase::Input));
       },
       {{"hotkeys", "apply 0", "update None"},
        {"hotkeys", "update None", "apply 0", "exit None", "enter Add", "update Add"},
        {"hotkeys", "update Add", "apply 0"}}},

      {"an enter system that hands back: the state returns within the frame",
       [](ecs::App& app) {
         app.add_system(request("hotkeys", 2, exporting).label(Phase::Input));
         // Frame 0 makes this request on every entry to Export. It hands back to None, which is
         // entered afresh, so "update None" shows up twice in frame 2: once before the change and
         // once after the return.
         app.add_system(request("export", 0, none, true).on_enter(exporting).after(Phase::Input));
         app.add_system(mark("enter None").on_enter(none).after(Phase::Input));
         app.add_system(mark("update None").on_update(none).after(Phase::Input));
       },
       {{"hotkeys", "enter None", "apply 0", "update None"},
        {"hotkeys", "update None", "apply 0", "export", "enter None", "update None"},
        {"hotkeys", "update None", "apply 0"}}},

      {"payloads differ: a full change whose update runs the same frame",
       [](ecs::App& app) {
         app.add_system(request("hotkeys", 1, outputs_known).label(Phase::Input));
         // A request from an update system in a later pass starts another round: Outputs without
         // the flag is exited, then Outputs with it is entered and updated, all before the frame
         // ends.
         app.add_system(request("known", 0, outputs_ask, true).on_update(outputs_known).after(Phase::Input));
         app.add_system(mark("exit known").on_exit(outputs_known).after(Phase::Input));
         app.add_system(mark("enter ask").on_enter(outputs_ask).after(Phase::Input));
         app.add_system(mark("update ask").on_update(outputs_ask).after(Phase::Input));
       },
       {{"hotkeys", "apply 0", "known", "exit known", "enter ask", "update ask"}}},

      {"ungated systems and the exclusive one run only in the first pass; later commands wait",
       [](ecs::App& app) {
         app.add_system(request("hotkeys", 1, add).label(Phase::Input));
         app.add_system(ecs::system([](ecs::ResMut<Queue> q, ecs::ResMut<Log> log) {
                          // This enter system runs in a pass after the exclusive one has already
                          // logged "apply 0", so the item stays queued and frame 2 logs "apply 1".
                          ++q.get_mut().items;
                          log.get_mut().push_back("enter Add queues");
                        }).on_enter(add));
       },
       {{"hotkeys", "apply 0", "enter Add queues"}, {"hotkeys", "apply 1"}}},

      {"a request after the update stage waits for the next frame",
       [](ecs::App& app) {
         // The post-update stage comes after the last pass, so the request stays pending. Frame 2
         // still updates None in its first pass and enters Add in a later one.
         app.add_system_to_stage(ecs::Stage::PostUpdate, request("late", 1, add));
         app.add_system(mark("update None").on_update(none));
         app.add_system(mark("enter Add").on_enter(add));
       },
       {{"apply 0", "update None", "late"}, {"update None", "apply 0", "enter Add", "late"}}},

      {"machines step independently: no update runs twice in a frame",
       [](ecs::App& app) {
         app.add_state(View::Off);
         app.add_system(request("hotkeys", 2, add).label(Phase::Input));
         // Both machines change in frame 2 and share the passes: the two enters fall in one pass
         // and the two updates in the next. A second machine changing does not make the first
         // repeat its update.
         app.add_system(request("toggle", 2, View::On).label(Phase::Input));
         app.add_system(mark("update Off").on_update(View::Off).after(Phase::Input));
         app.add_system(mark("enter On").on_enter(View::On).after(Phase::Input));
         app.add_system(mark("update On").on_update(View::On).after(Phase::Input));
         app.add_system(mark("enter Add").on_enter(add).after(Phase::Input));
         app.add_system(mark("update Add").on_update(add).after(Phase::Input));
       },
       {{"hotkeys", "toggle", "apply 0", "update Off"},
        {"hotkeys", "toggle", "update Off", "apply 0", "enter On", "enter Add", "update On", "update Add"},
        {"hotkeys", "toggle", "update On", "update Add", "apply 0"}}},

      {"a request from an exit system is carried out after the enter pass, the same frame",
       [](ecs::App& app) {
         app.add_system(request("hotkeys", 1, add).label(Phase::Input));
         // By the time this runs, Add is already on its way in. The request for Export does not
         // divert that: Add is entered, then exited, and only then is Export entered.
         app.add_system(request("exit None", 0, exporting).on_exit(none));
         app.add_system(mark("enter Add").on_enter(add));
         app.add_system(mark("exit Add").on_exit(add));
         app.add_system(mark("enter Export").on_enter(exporting));
         app.add_system(mark("update Export").on_update(exporting));
       },
       {{"hotkeys", "apply 0", "exit None", "enter Add", "exit Add", "enter Export", "update Export"}}},
  };
  for (const ScheduleCase& c : cases) {
    ecs::App app;
    prepare(app);
    c.build(app);
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      app.update();
      // Swapping in an empty log leaves the next frame's comparison with that frame's entries
      // alone.
      EXPECT_EQ(std::exchange(app.world().resource_mut<Log>()->get_mut(), {}), c.frames[f])
          << c.name << ", frame " << f + 1;
    }
  }
}

// Ping and Pong replace each other on every entry, so the state never settles and only the pass
// limit can end the frame.
TEST(Schedule, StatesThatKeepRequestingEachOtherDoNotHangTheFrame) {
  ecs::App app;
    prepare(app);
  const Tool ping{Tool::Ping};
  const Tool pong{Tool::Pong};
  int enters = 0;
  app.add_system(request("start", 1, ping));
  app.add_system(ecs::system([&](ecs::State<Tool> s) {
                   ++enters;
                   s.replace(pong);
                 }).on_enter(ping));
  app.add_system(ecs::system([&](ecs::State<Tool> s) {
                   ++enters;
                   s.replace(ping);
                 }).on_enter(pong));
  app.update();
  int first_frame = enters;
  EXPECT_GT(first_frame, 0);
  // Strictly below the limit, since the first pass is spent on the starting value and a change
  // needs an exit pass besides its enter pass.
  EXPECT_LT(first_frame, ecs::Schedule::kMaxPasses);
  app.update();
  EXPECT_GT(enters, first_frame) << "the stepping carries on next frame";
}

}  // namespace
