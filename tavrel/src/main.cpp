// The editor on the desktop: one window, the layer's default plugins and the editor's.

#include <cstdio>
#include <cstdlib>

#include "ecs/app.hpp"
#include "shell/shell.hpp"
#include "tavrel/editor_plugin.hpp"

int main() {
  ecs::App app;
  app.insert_resource(shell::ClearColor{shell::Color::rgba(0.5f, 0.5f, 0.5f, 1.0f)});
  app.add_plugin(shell::DefaultPlugins{{.title = "Tavrel", .width = 1024.0f, .height = 768.0f, .vsync = true}});
  app.add_plugin(tavrel::EditorPlugin{});
  // Returns once the loop ends: a closed window, the app-exit event, or SIGTERM.
  app.run();
  // The core's threads end before the world that holds the graphs and buffers they use.
  if (!tavrel::stop_processing(app.world())) {
    // A worker left running (stuck in a read) must not meet the static destructors of what it
    // may still use, the thread pool's among them: the process ends here.
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}
