#pragma once
// The mouse in the workspace: where the cursor is in the window and the world, how far it
// moved this frame, and the phase of a left-button drag.

#include <cstdint>
#include <string>

#include "ecs/app.hpp"
#include "ecs/math.hpp"

namespace tavrel::workspace {

enum class DragState : std::uint8_t { None = 0, Starting = 1, Dragging = 2, Dropped = 3 };
std::string debug_text(DragState state);

// Moving the held left button more than this far (world units) starts a drag.
inline constexpr float kDragThreshold = 5.0f;

struct Workspace {
  // Newest cursor position: logical pixels from the window's bottom-left corner, y up.
  ecs::Vec2 cursor_screen;
  // Where the tools see the cursor: held at the press position (the cursor of the press's own
  // frame) until a drag has begun.
  ecs::Vec2 cursor_world;
  // This frame's mouse motion, device units, y down.
  ecs::Vec2 cursor_delta;
  bool cursor_moved = false;
  DragState drag = DragState::None;
};

// Labels the cursor update: pre-update systems that need this frame's cursor run after it.
struct CursorUpdate {};

struct WorkspacePlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::workspace
