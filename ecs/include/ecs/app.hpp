#pragma once
// The application: a world, a schedule, and plugins that fill them.
//
//   struct CounterPlugin : ecs::Plugin {
//     void build(ecs::App& app) override {
//       app.init_resource<Counter>().add_system(ecs::system(count).label(Phase::Update));
//     }
//   };
//   ecs::App app;
//   app.add_plugin(CounterPlugin{});
//   app.update();  // one frame; the first also runs the start-up stage

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ecs/events.hpp"
#include "ecs/schedule.hpp"
#include "ecs/state.hpp"
#include "ecs/system.hpp"
#include "ecs/world.hpp"

namespace ecs {

// Sent to end the main loop.
struct AppExit {
  bool operator==(const AppExit&) const = default;
};

class App;

struct Plugin {
  virtual ~Plugin() = default;
  virtual void build(App& app) = 0;
};

class App {
 public:
  App();

  World& world() { return world_; }
  Schedule& schedule() { return schedule_; }

  // Builds at once, so plugins are built in the order they are added. Takes a `Plugin`, any
  // object with `build(App&)`, or a function of `App&`.
  template <class P>
  App& add_plugin(P&& plugin) {
    if constexpr (requires { plugin.build(*this); }) {
      plugin.build(*this);
    } else {
      std::forward<P>(plugin)(*this);
    }
    return *this;
  }

  template <class T>
  App& insert_resource(T value) {
    world_.insert_resource(std::move(value));
    return *this;
  }
  template <class T>
  App& init_resource() {
    world_.init_resource<T>();
    return *this;
  }
  // Registers the event type once: its `Events<T>` resource, stepped at every frame start
  // (an `Events<T>` inserted by hand is never stepped, so its events are never dropped).
  template <class T>
  App& add_event() {
    if (world_.has_resource<Events<T>>()) return *this;
    world_.insert_resource(Events<T>{});
    event_updates_.push_back([](World& w) {
      if (auto events = w.resource_mut<Events<T>>()) events->get_mut().update();
    });
    return *this;
  }
  // Adds a state machine starting at `initial`, entered on the first frame's update stage.
  template <StateValue S>
  App& add_state(S initial) {
    if (world_.has_resource<StateMachine<S>>()) return *this;
    world_.insert_resource(StateMachine<S>(std::move(initial)));
    schedule_.add_state<S>();
    return *this;
  }

  App& add_startup_system(SystemConfig config);
  App& add_system(SystemConfig config) { return add_system_to_stage(Stage::Update, std::move(config)); }
  App& add_system_to_stage(Stage stage, SystemConfig config);
  App& add_system_set(SystemSet set) { return add_system_set_to_stage(Stage::Update, std::move(set)); }
  App& add_system_set_to_stage(Stage stage, SystemSet set);
  App& add_startup_system_set(SystemSet set);
  // `f(World&)` at the end of the stage (see Schedule::add_exclusive_system).
  template <class F>
  App& add_exclusive_system(Stage stage, F f, std::string name = "exclusive system") {
    schedule_.add_exclusive_system(stage, make_exclusive_system(std::move(f), std::move(name)));
    return *this;
  }
  App& add_exclusive_system(Stage stage, std::shared_ptr<SystemRunner> runner) {
    schedule_.add_exclusive_system(stage, std::move(runner));
    return *this;
  }

  // One frame; the first call runs the start-up stage before it.
  void update();

  // Whether an `AppExit` was sent since the previous call.
  bool exit_requested();

  // The main loop; by default `update()` until an `AppExit` is sent.
  App& set_runner(std::function<void(App&)> runner) {
    runner_ = std::move(runner);
    return *this;
  }
  void run();

 private:
  World world_;
  Schedule schedule_;
  std::vector<std::function<void(World&)>> event_updates_;
  std::function<void(App&)> runner_;
  std::uint64_t exit_cursor_ = 0;
  bool started_ = false;
};

}  // namespace ecs
