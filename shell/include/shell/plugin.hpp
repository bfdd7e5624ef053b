#pragma once
// The shell as plugins of the application: the window and its input as resources and events,
// the asset server, the dialogs, transforms, and a runner that drives frames with SDL.
//
//   ecs::App app;
//   app.insert_resource(shell::ClearColor{shell::Color::rgb(0.5f, 0.5f, 0.5f)});
//   app.add_plugin(shell::DefaultPlugins{{.title = "Tavrel", .width = 1024, .height = 768}});
//   app.add_plugin(EditorPlugin{});
//   app.run();  // the SDL window loop; returns when the app exits or the window closes

#include <cstdint>
#include <memory>

#include "ecs/app.hpp"
#include "shell/button_input.hpp"
#include "shell/dialogs.hpp"
#include "shell/input_events.hpp"
#include "shell/window.hpp"

namespace shell {

// Held keys by set-1 scan code.
using KeyInput = ButtonInput<std::uint32_t>;
using MouseInput = ButtonInput<MouseButton>;

// The dialogs the app uses: zenity on the desktop, a script in tests.
struct DialogService {
  std::shared_ptr<Dialogs> dialogs;
};

// Sends spdlog's default logger to the console at info level. Resources: WindowSettings, Window, ClearColor (kept when already inserted), KeyInput,
// MouseInput, AssetServer (from the default assets folder unless already inserted),
// DialogService (zenity unless already inserted). Events: KeyboardInput, ReceivedCharacter,
// MouseButtonInput, MouseMotion, CursorMoved, WindowFocused, WindowCloseRequested,
// WindowResized, ecs::AppExit. Adds ecs::TransformPlugin and sets the SDL runner.
struct DefaultPlugins {
  WindowSettings window;
  void build(ecs::App& app) const;
};

}  // namespace shell
