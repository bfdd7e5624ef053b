#pragma once
// The schedule: a start-up stage run once, then per frame the stages first, pre-update,
// update, post-update and last. Within a stage the units run one at a time in an order that
// respects their "after" labels (otherwise in the order they were added); deferred commands
// are applied at the end of every pass, then the stage's exclusive systems run (first pass
// only). The update stage repeats its state-gated units until every state machine settles.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "ecs/state.hpp"
#include "ecs/system.hpp"
#include "ecs/world.hpp"

namespace ecs {

enum class Stage {
  First,
  PreUpdate,
  Update,
  PostUpdate,
  Last,
};

class Schedule {
 public:
  // More passes than this in one frame means states that keep requesting each other; the rest
  // of the stepping is left to the next frame.
  static constexpr int kMaxPasses = 64;

  void add_startup_system(SystemConfig config);
  void add_system(Stage stage, SystemConfig config);
  // Runs at the end of the stage's first pass, after its deferred commands were applied.
  void add_exclusive_system(Stage stage, std::shared_ptr<SystemRunner> runner);
  template <StateValue S>
  void add_state() {
    drivers_.push_back(std::make_unique<Driver<S>>());
  }

  void run_startup(World& world);
  void run_frame(World& world);
  void run_stage(Stage stage, World& world);

 private:
  struct StageData {
    std::vector<SystemConfig> units;
    std::vector<std::size_t> order;
    bool dirty = false;
    std::vector<std::shared_ptr<SystemRunner>> exclusive;
  };

  struct DriverBase {
    virtual ~DriverBase() = default;
    virtual void begin_frame(World& world) = 0;
    // Steps the machine; returns whether it needs another pass.
    virtual bool end_pass(World& world) = 0;
  };
  template <StateValue S>
  struct Driver final : DriverBase {
    StateMachine<S>* machine(World& w) {
      auto m = w.resource_mut<StateMachine<S>>();
      return m ? &m->get_mut() : nullptr;
    }
    void begin_frame(World& w) override {
      if (auto* m = machine(w)) m->begin_frame();
    }
    bool end_pass(World& w) override {
      auto* m = machine(w);
      if (m == nullptr) return false;
      m->end_pass();
      return m->needs_pass();
    }
  };

  void run_passes(StageData& stage, World& world, bool multi_pass);
  static void sort(StageData& stage);

  StageData startup_;
  std::array<StageData, 5> stages_;
  std::vector<std::unique_ptr<DriverBase>> drivers_;
};

}  // namespace ecs
