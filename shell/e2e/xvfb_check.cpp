// The app on the real SDL window: a red sprite and a white label on the mid-grey background,
// and help text at the top-left. Reports on stdout once frames are on screen ("READY") and
// which keys arrive ("KEY <scan code>"); Escape ends it. A time limit ends it with a failure.

#include <chrono>
#include <cstdio>

#include "ecs/app.hpp"
#include "ecs/system.hpp"
#include "ecs/transform.hpp"
#include "shell/shell.hpp"

namespace {

struct Outcome {
  bool timed_out = false;
  std::chrono::steady_clock::time_point deadline;
};

void setup(ecs::Commands commands, ecs::ResMut<shell::AssetServer> assets) {
  const auto font = assets.get_mut().load_font("fonts/FiraSans-Regular.ttf");
  const auto camera = shell::camera2d_transform();
  commands.spawn(camera, ecs::GlobalTransform::from(camera), shell::Camera2d{});
  const auto at = ecs::Transform::from_xyz(0, 0, 1);
  commands.spawn(at, ecs::GlobalTransform::from(at),
                 shell::Sprite{{}, shell::Color::rgb(1, 0, 0), shell::Vec2{200, 200}});
  const auto label = ecs::Transform::from_xyz(0, 250, 2);
  commands.spawn(label, ecs::GlobalTransform::from(label),
                 shell::Text2d{{{"Tavrel", {font, 60.0f, shell::Color::white()}}}});
  commands.spawn(shell::UiText{{{"help text", {font, 20.0f, shell::Color::white()}}}, {}});
}

void report(ecs::EventReader<shell::KeyboardInput> keys, ecs::EventWriter<ecs::AppExit> exit,
            ecs::ResMut<Outcome> outcome, ecs::Local<int> frames) {
  // Frame 3 runs after two frames were presented.
  if (++*frames == 3) {
    std::printf("READY\n");
    std::fflush(stdout);
  }
  for (const auto& k : keys.read()) {
    if (k.state != shell::ButtonState::Pressed) continue;
    std::printf("KEY %u\n", k.scan_code);
    std::fflush(stdout);
    if (k.scan_code == 1) exit.send({});
  }
  if (std::chrono::steady_clock::now() > outcome->deadline) {
    outcome.get_mut().timed_out = true;
    exit.send({});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ASSETS_FOLDER\n", argv[0]);
    return 2;
  }
  shell::init_logging();
  ecs::App app;
  app.insert_resource(shell::AssetServer(argv[1]));
  app.insert_resource(shell::ClearColor{shell::Color::rgb(0.5f, 0.5f, 0.5f)});
  app.insert_resource(Outcome{false, std::chrono::steady_clock::now() + std::chrono::seconds(60)});
  app.add_plugin(shell::DefaultPlugins{{"Tavrel check", 1024, 768, false, true}});
  app.add_startup_system(ecs::SystemConfig(setup));
  app.add_system(ecs::SystemConfig(report));
  app.run();
  const bool timed_out = app.world().resource<Outcome>()->get().timed_out;
  if (timed_out) std::fprintf(stderr, "no Escape within the time limit\n");
  return timed_out ? 1 : 0;
}
