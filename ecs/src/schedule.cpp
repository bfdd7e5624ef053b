/*
 * Collects systems per stage and runs them, stage by stage, once per frame. Adding a unit only
 * marks its stage dirty; the order is worked out when that stage next runs. Startup and the five
 * frame stages share one pass loop, and only the update stage may go round it more than once, for
 * as long as a driver reports more to do.
 */
#include "ecs/schedule.hpp"

#include <algorithm>
#include <optional>

#include <spdlog/spdlog.h>

namespace ecs {

void Schedule::add_startup_system(SystemConfig config) {
  startup_.units.push_back(std::move(config));
  startup_.dirty = true;
}

void Schedule::add_system(Stage stage, SystemConfig config) {
  auto& s = stages_[static_cast<std::size_t>(stage)];
  s.units.push_back(std::move(config));
  s.dirty = true;
}

void Schedule::add_exclusive_system(Stage stage, std::shared_ptr<SystemRunner> runner) {
  stages_[static_cast<std::size_t>(stage)].exclusive.push_back(std::move(runner));
}

// Topological order by "after" labels; among the units free to run, the earliest added goes
// first, so the order is deterministic.
void Schedule::sort(StageData& stage) {
  const std::size_t n = stage.units.size();
  std::vector<std::vector<std::size_t>> successors(n);
  std::vector<std::size_t> blockers(n, 0);
  for (std::size_t u = 0; u < n; ++u) {
    for (const Label& after : stage.units[u].after_labels()) {
      // A label may be carried by several units, and this one then waits for all of them. A label
      // nobody carries blocks nothing.
      for (std::size_t v = 0; v < n; ++v) {
        if (v == u) continue;
        const auto& labels = stage.units[v].labels();
        if (std::find(labels.begin(), labels.end(), after) == labels.end()) continue;
        // A pair matched through two labels is entered twice on both sides, so the decrements
        // below still bring the count to zero.
        successors[v].push_back(u);
        ++blockers[u];
      }
    }
  }
  stage.order.clear();
  std::vector<bool> placed(n, false);
  while (stage.order.size() < n) {
    std::size_t next = n;
    // With unit 0 after label A, unit 1 unlabelled and unit 2 labelled A, the order becomes 1, 2,
    // 0.
    for (std::size_t u = 0; u < n && next == n; ++u) {
      if (!placed[u] && blockers[u] == 0) next = u;
    }
    if (next == n) {
      // A cycle: run what is left in the order it was added rather than not at all.
      spdlog::error("The ordering of systems has a cycle; {} systems run in the order they were added",
                    n - stage.order.size());
      for (std::size_t u = 0; u < n; ++u) {
        if (!placed[u]) stage.order.push_back(u);
      }
      break;
    }
    placed[next] = true;
    stage.order.push_back(next);
    for (std::size_t s : successors[next]) --blockers[s];
  }
  stage.dirty = false;
}

void Schedule::run_passes(StageData& stage, World& world, bool multi_pass) {
  if (stage.dirty) sort(stage);
  if (multi_pass) {
    for (auto& d : drivers_) d->begin_frame(world);
  }
  for (int pass = 0;; ++pass) {
    for (std::size_t u : stage.order) {
      const SystemConfig& unit = stage.units[u];
      // Gates are asked again on each pass, just before their unit would run; a unit without one
      // runs in the first pass only.
      bool runs = unit.gate() ? unit.gate()(world, multi_pass) : pass == 0;
      if (!runs) continue;
      const std::optional<std::uint64_t> entries = unit.entries() ? unit.entries()(world) : std::nullopt;
      for (const auto& runner : unit.runners()) {
        if (entries) runner->note_entries(*entries);
        runner->run(world);
      }
    }
    // Commands queued by the units take effect here, so exclusive systems see their results.
    world.apply_commands();
    if (pass == 0) {
      for (const auto& runner : stage.exclusive) runner->run(world);
      world.apply_commands();
    }
    if (!multi_pass) return;
    bool more = false;
    // The call stands before `|| more` so that every driver ends its pass, even once one has asked
    // for another.
    for (auto& d : drivers_) more = d->end_pass(world) || more;
    if (!more) return;
    if (pass + 1 >= kMaxPasses) {
      spdlog::warn("States still changing after {} passes; the rest waits for the next frame", kMaxPasses);
      return;
    }
  }
}

void Schedule::run_startup(World& world) { run_passes(startup_, world, false); }

void Schedule::run_stage(Stage stage, World& world) {
  run_passes(stages_[static_cast<std::size_t>(stage)], world, stage == Stage::Update);
}

void Schedule::run_frame(World& world) {
  for (Stage s : {Stage::First, Stage::PreUpdate, Stage::Update, Stage::PostUpdate, Stage::Last}) run_stage(s, world);
}

}  // namespace ecs
