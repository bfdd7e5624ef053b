// The editor on the real window with one more system, for the window check only: it prints
// every typed character the editor's app receives ("CHAR <number>") and "READY" once frames
// are on screen, so the check sees what the text fields would read.

#include <cstdio>

#include "ecs/app.hpp"
#include "ecs/events.hpp"
#include "ecs/local.hpp"
#include "ecs/system.hpp"
#include "shell/shell.hpp"
#include "tavrel/editor_plugin.hpp"

namespace {

void report(ecs::EventReader<shell::ReceivedCharacter> chars, ecs::Local<int> frames) {
  if (++*frames == 3) std::printf("READY\n");
  for (const auto& c : chars.read()) std::printf("CHAR %u\n", static_cast<unsigned>(c.character));
  std::fflush(stdout);
}

}  // namespace

int main() {
  ecs::App app;
  app.insert_resource(shell::ClearColor{shell::Color::rgba(0.5f, 0.5f, 0.5f, 1.0f)});
  app.add_plugin(shell::DefaultPlugins{{.title = "Tavrel", .width = 1024.0f, .height = 768.0f, .vsync = true}});
  app.add_plugin(tavrel::EditorPlugin{});
  app.add_system(ecs::system(report));
  app.run();
  tavrel::stop_processing(app.world());
  return 0;
}
