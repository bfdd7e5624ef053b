#pragma once
// The selection box: a left drag from empty workspace draws a translucent green rectangle,
// and the release selects exactly the nodes touching it, as one undo step.

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/math.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/transform.hpp"
#include "shell/sprite.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel::box_select {

// The rectangle's entity: where the drag began and where the cursor is now.
struct BoxSelect {
  ecs::Vec2 start;
  ecs::Vec2 end;
};

// In front of the nodes and the edges.
inline constexpr float kBoxZ = 10.0f;

// Whether a node at `centre` of `size` touches the box between the corners `min` and `max`;
// edges that only meet count.
bool touches(ecs::Vec2 min, ecs::Vec2 max, ecs::Vec2 centre, ecs::Vec2 size);

struct BoxSelectPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::box_select
