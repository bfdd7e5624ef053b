#pragma once
// One frame of the shell, shared by the SDL runner and the headless backend: the window's
// events go into resources and events, the app updates, and what to draw is read back.

#include <span>

#include "ecs/app.hpp"
#include "shell/draw_list.hpp"
#include "shell/input_events.hpp"

namespace shell {

// Starts the input resources' frame and feeds the events, in order.
void feed_events(ecs::World& world, std::span<const PlatformEvent> events);

// The world's sprites, 2D texts and UI texts as seen by its one Camera2d entity (none: the
// world is not drawn, UI text still is).
DrawList extract_draw_list(ecs::World& world);

struct FrameOutcome {
  DrawList draw_list;
  bool exit = false;  // an AppExit was sent or the window was asked to close
};

FrameOutcome run_frame(ecs::App& app, std::span<const PlatformEvent> events);

}  // namespace shell
