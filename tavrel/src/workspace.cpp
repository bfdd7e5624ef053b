/*
 * Turns each frame's mouse events into the shared Workspace resource: cursor position, motion and
 * drag state. A drag goes None, Starting, Dragging, Dropped and back to None, with Starting and
 * Dropped lasting one frame each. The system carries the CursorUpdate label in the pre-update
 * stage, so later stages see the values of the current frame.
 */
#include "tavrel/workspace.hpp"

#include <cmath>
#include <optional>

#include "ecs/events.hpp"
#include "ecs/local.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/schedule.hpp"
#include "ecs/transform.hpp"
#include "shell/input_events.hpp"
#include "shell/plugin.hpp"
#include "shell/window.hpp"
#include "tavrel/camera.hpp"

namespace tavrel::workspace {

std::string debug_text(DragState state) {
  switch (state) {
    case DragState::None:
      return "None";
    case DragState::Starting:
      return "Starting";
    case DragState::Dragging:
      return "Dragging";
    case DragState::Dropped:
      return "Dropped";
  }
  return "None";
}

namespace {

// Pre-update, every frame. `live_cursor` is the world position of the newest cursor event.
void workspace(ecs::EventReader<shell::MouseMotion> motions, ecs::EventReader<shell::CursorMoved> cursors,
               std::optional<ecs::Res<shell::Window>> window, ecs::Res<shell::MouseInput> mouse,
               ecs::Query<const ecs::GlobalTransform&, ecs::With<camera::WorkspaceCamera>> cameras,
               ecs::ResMut<Workspace> resource, ecs::Local<ecs::Vec2> live_cursor) {
  Workspace& w = resource.get_mut();
  ecs::Vec2 delta;
  // Motions add up over the frame, while of the cursor events below only the last one counts.
  for (const auto& motion : motions.read()) delta = delta + motion.delta;

  const shell::CursorMoved* newest = nullptr;
  for (const auto& moved : cursors.read()) newest = &moved;
  if (newest != nullptr) {
    w.cursor_screen = newest->position;
    auto camera = cameras.begin();
    // Without a window or camera the world position keeps its last value, though cursor_screen and
    // cursor_moved still change.
    if (window && camera != cameras.end()) {
      const shell::Window& win = window->get();
      const shell::Vec2 physical = win.physical_size();
      // The centre is found in logical units: 1600 physical pixels at scale 2 are 800 wide, so a
      // cursor at x 500 lies 100 right of the centre.
      const double scale = static_cast<double>(win.scale_factor);
      const float width = static_cast<float>(static_cast<double>(physical.x) / scale);
      const float height = static_cast<float>(static_cast<double>(physical.y) / scale);
      const ecs::Vec2 p = newest->position - ecs::Vec2{width / 2.0f, height / 2.0f};
      *live_cursor = std::get<0>(*camera).transform_point({p.x, p.y, 0.0f}).truncate();
    }
    w.cursor_moved = true;
  } else {
    w.cursor_moved = false;
  }
  w.cursor_delta = delta;

  const bool held = mouse->pressed(shell::MouseButton::Left);
  // A press takes the cursor of its own frame: the mouse may reach a slot in the frame it is
  // pressed there.
  const bool pressed_now = mouse->just_pressed(shell::MouseButton::Left);
  // While the button is held before Dragging, cursor_world stays at the press point, which the
  // distance below is measured from. The state tested here is still last frame's, so cursor_world
  // also stays put in the first Dragging frame and follows from the second.
  if (!held || pressed_now || w.drag == DragState::Dragging) w.cursor_world = *live_cursor;

  // These tests depend on their order. Starting moves on first, so a release one frame after the
  // start still gives Dropped; Dropped is cleared before the release test, or it would vanish in
  // the frame that sets it.
  if (w.drag == DragState::Starting) w.drag = DragState::Dragging;
  if (w.drag == DragState::Dropped) w.drag = DragState::None;
  if (mouse->just_released(shell::MouseButton::Left) && w.drag == DragState::Dragging) w.drag = DragState::Dropped;
  if (held && w.drag == DragState::None) {
    // In the frame of the press both points are equal and the distance is zero, so a drag starts
    // in a later frame.
    const ecs::Vec2 d = *live_cursor - w.cursor_world;
    if (std::sqrt(d.x * d.x + d.y * d.y) > kDragThreshold) w.drag = DragState::Starting;
  }
}

}  // namespace

void WorkspacePlugin::build(ecs::App& app) const {
  app.init_resource<Workspace>();
  // The shell feeds the frame's input before any stage runs.
  app.add_system_to_stage(ecs::Stage::PreUpdate,
                          ECS_SYSTEM(workspace::workspace).label(CursorUpdate{}));
}

}  // namespace tavrel::workspace
