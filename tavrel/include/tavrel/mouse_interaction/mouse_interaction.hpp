#pragma once
// The left button while no tool is active: a click selects and activates the node under the
// cursor (or a slot, or clears the selection); the start of a drag hands over to the edge
// drag, the node drag or the selection box.

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/transform.hpp"
#include "shell/plugin.hpp"
#include "tavrel/hoverable.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel::mouse_interaction {

struct MouseInteractionPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::mouse_interaction
