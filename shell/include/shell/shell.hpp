#pragma once
// Everything of the window layer.
//
// An app on the desktop:
//   ecs::App app;
//   app.insert_resource(shell::ClearColor{shell::Color::rgb(0.5f, 0.5f, 0.5f)});
//   app.add_plugin(shell::DefaultPlugins{{.title = "Tavrel", .width = 1024.0f, .height = 768.0f}});
//   app.add_plugin(EditorPlugin{});
//   app.run();
//
// Drawing: an entity with Camera2d and shell::camera2d_transform() is the view; entities with a
// Sprite (or Text2d) and a GlobalTransform are drawn back to front by translation z; UiText is
// drawn over them from the window's top-left corner. Visibility{false} hides an entity and
// everything below it.
//
// Input, read in systems: EventReader<KeyboardInput> (set-1 scan codes), <ReceivedCharacter>
// (8 for Backspace, 13 for Enter), <MouseButtonInput>, <MouseMotion>, <CursorMoved> (bottom-left
// origin, y up), <WindowFocused>, <WindowCloseRequested>; Res<KeyInput>, Res<MouseInput>,
// Res<Window>. EventWriter<ecs::AppExit> ends the loop.
//
// Assets: ResMut<AssetServer>: load_image("crosshair.png"), load_font("fonts/..."),
// images().add(Image::from_rgba8(w, h, bytes, ColorSpace::Linear)).
// Dialogs: Res<DialogService>: dialogs->open_files / pick_folder / save_file.
// Tests: shell::HeadlessApp (headless.hpp).

#include "shell/asset_server.hpp"
#include "shell/assets.hpp"
#include "shell/button_input.hpp"
#include "shell/camera.hpp"
#include "shell/color.hpp"
#include "shell/dialogs.hpp"
#include "shell/draw_list.hpp"
#include "shell/font.hpp"
#include "shell/frame.hpp"
#include "shell/headless.hpp"
#include "shell/image.hpp"
#include "shell/input_events.hpp"
#include "shell/log.hpp"
#include "shell/plugin.hpp"
#include "shell/scan_code.hpp"
#include "shell/sprite.hpp"
#include "shell/text.hpp"
#include "shell/vec2.hpp"
#include "shell/window.hpp"
