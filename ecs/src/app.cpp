/*
 * Passes systems on to the schedule and drives the frames. The first update runs the startup
 * systems; then the event steps run ahead of the stages. The loop repeats updates until an exit
 * event is read, unless a custom runner takes over.
 */
#include "ecs/app.hpp"

namespace ecs {

App::App() { add_event<AppExit>(); }

App& App::add_startup_system(SystemConfig config) {
  schedule_.add_startup_system(std::move(config));
  return *this;
}

App& App::add_system_to_stage(Stage stage, SystemConfig config) {
  schedule_.add_system(stage, std::move(config));
  return *this;
}

App& App::add_system_set_to_stage(Stage stage, SystemSet set) {
  for (SystemConfig& config : set.configs()) schedule_.add_system(stage, std::move(config));
  return *this;
}

App& App::add_startup_system_set(SystemSet set) {
  for (SystemConfig& config : set.configs()) schedule_.add_startup_system(std::move(config));
  return *this;
}

void App::update() {
  if (!started_) {
    started_ = true;
    schedule_.run_startup(world_);
  }
  for (auto& step : event_updates_) step(world_);
  schedule_.run_frame(world_);
}

bool App::exit_requested() {
  auto events = world_.resource<Events<AppExit>>();
  return events && !events->get().read_from(exit_cursor_).empty();
}

void App::run() {
  if (runner_) {
    runner_(*this);
    return;
  }
  // The test comes after the update, so at least one frame runs.
  do {
    update();
  } while (!exit_requested());
}

}  // namespace ecs
