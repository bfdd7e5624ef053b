#pragma once
// Dragging edges: a line from the pressed slot follows the cursor and the release over
// another slot connects the two. With Ctrl held at the start, the slot's existing edges are
// picked up instead, held at their other ends, and the release moves them to the slot under
// the cursor, removes them (empty space, an unsuitable slot) or leaves them (their own slot).
// Every release is one undo step.

#include "ecs/math.hpp"
#include "tavrel/sync_graph.hpp"

namespace tavrel::drag_drop::edge {

// A line being dragged from its fixed end.
struct GrabbedEdge {
  ecs::Vec2 start;
  sync_graph::Slot slot;
};

// On a line that stands for a picked-up edge: the slot it was detached from.
struct SourceSlot {
  sync_graph::Slot slot;
};

}  // namespace tavrel::drag_drop::edge
